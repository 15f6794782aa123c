#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Services/PopoverFormRequest.h"

#include "Services/OwnedViewController.h"

// The add-worklog dialog's presenter. The form logs work on the issue that was shown when
// it came on screen, one request at a time; it keeps what was typed until a request
// succeeds.
class AddWorklogPresenter final : public AddWorklogPresenterProtocol,
                                  public AddWorklogInteractorOutputProtocol
{
public:
    AddWorklogPresenter();
    ~AddWorklogPresenter() override;

    // AddWorklogPresenterProtocol
    QObject *viewControllerObject() const override { return m_viewController.object(); }
    AddWorklogViewControllerProtocol *viewController() const override { return m_viewController.get(); }
    void setViewController(AddWorklogViewControllerProtocol *viewController, QObject *object) override
    {
        m_viewController.set(viewController, object);
    }
    void setInteractor(std::shared_ptr<AddWorklogInteractorInputProtocol> interactor) override
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<AddWorklogWireframeProtocol> wireframe) override
    {
        m_wireframe = std::move(wireframe);
    }
    void setDelegate(std::weak_ptr<AddWorklogPresenterDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }
    void viewDidLoad() override { }
    void viewWillAppear() override;
    bool isSending() const override { return m_request.isSending(); }
    // A duration as the site reads it ("1h 30m").
    bool isValid(const QString &timeSpent) const override;
    void addWorklog(const QString &timeSpent, const QDateTime &started, const QString &comment) override;

    // AddWorklogInteractorOutputProtocol
    void didAddWorklog() override;
    void didFailToAddWorklog(const ZuvoDataKitError &error) override;

private:
    OwnedViewController<AddWorklogViewControllerProtocol> m_viewController;
    std::shared_ptr<AddWorklogInteractorInputProtocol> m_interactor;
    std::shared_ptr<AddWorklogWireframeProtocol> m_wireframe;
    std::weak_ptr<AddWorklogPresenterDelegate> m_delegate;
    // The key of the issue shown now, if it has one.
    std::optional<QString> shownKey() const;

    // By the key of its issue.
    PopoverFormRequest<QString> m_request;
};
