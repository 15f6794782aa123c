/*
 * Abstract calls through which a main window drives its sidebar without naming the class behind
 * them. The delegate is passed as a weak pointer, so this interface claims no ownership, and
 * createIssueList hands its outcome back as a Result.
 */
#pragma once

#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QString>

#include <memory>

class Query;
class QObject;
class SidebarPresenterDelegate;

// The sidebar module as a main window holds it.
class MainWindowSidebarProtocol
{
public:
    virtual ~MainWindowSidebarProtocol() = default;

    virtual QObject *viewController() const = 0;
    virtual void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) = 0;
    virtual void synchronize() = 0;
    virtual void reloadKeepingSelection() = 0;
    virtual void addSelectedNodeToFavorites() = 0;
    virtual void removeSelectedNodeFromFavorites() = 0;
    virtual Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &query) = 0;
};
