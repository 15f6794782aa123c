#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Query;
class QObject;
class QuickFiltersTitlebarPresenterDelegate;
class Sprint;

// The quick-filter bar under a main window's toolbar, as the window holds it.
class QuickFiltersTitlebarPresenterProtocol
{
public:
    virtual ~QuickFiltersTitlebarPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    virtual void setDelegate(const std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> &delegate) = 0;
    // The text of the bar's search field; none without a view.
    virtual std::optional<QString> filterText() const = 0;
    // The sprints offered in the bar's sprint menu.
    virtual void update(const std::optional<QList<Sprint *>> &sprints) = 0;
    virtual void createQuickFilter(const QString &name, const Query &query) = 0;
};
