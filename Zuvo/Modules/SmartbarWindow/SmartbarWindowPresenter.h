#pragma once

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"
#include "Model/Issue.h"
#include "Persistence/ObjectRef.h"

#include <QList>
#include <QPointer>

#include <memory>

class QObject;

// The Smartbar's rows: the issues the latest search found, each once, in the order they
// came; it opens the chosen one through its delegate and then clears the window.
class SmartbarWindowPresenter final : public SmartbarWindowPresenterProtocol,
                                      public SmartbarWindowInteractorOutputProtocol,
                                      public std::enable_shared_from_this<SmartbarWindowPresenter>
{
public:
    ~SmartbarWindowPresenter() override;

    // The window controller is used while it exists (it holds this presenter).
    void setWindowController(SmartbarWindowControllerProtocol *controller, QObject *object);
    SmartbarWindowControllerProtocol *windowController() const;
    void setInteractor(std::shared_ptr<SmartbarWindowInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<SmartbarWindowInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setDelegate(const std::weak_ptr<SmartbarWindowPresenterDelegate> &delegate) { m_delegate = delegate; }

    // SmartbarWindowPresenterProtocol
    void search(const QString &text) override;
    int numberOfRows() const override;
    std::optional<SmartbarRow> item(int index) const override;
    void openIssue(int index) override;

    // SmartbarWindowInteractorOutputProtocol
    void didFetch(const QList<Issue *> &issues) override;
    void didFail(const ZuvoDataKitError &error) override;

    // The issues of the rows.
    QList<Issue *> issues() const;

private:
    Issue *issueAt(int index) const;

    QPointer<QObject> m_windowControllerObject;
    SmartbarWindowControllerProtocol *m_windowController = nullptr;
    std::shared_ptr<SmartbarWindowInteractorInputProtocol> m_interactor;
    std::weak_ptr<SmartbarWindowPresenterDelegate> m_delegate;
    QList<ObjectRef<Issue>> m_issues;
};
