#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "Services/PopoverFormRequest.h"

#include "Services/OwnedViewController.h"

// The set-estimate dialog's presenter. The form sets the estimates of the issue that was
// shown when it came on screen, one request at a time; it keeps what was typed until a
// request succeeds.
class TimeTrackingSetEstimatePresenter final : public TimeTrackingSetEstimatePresenterProtocol,
                                               public TimeTrackingSetEstimateInteractorOutputProtocol
{
public:
    TimeTrackingSetEstimatePresenter();
    ~TimeTrackingSetEstimatePresenter() override;

    // TimeTrackingSetEstimatePresenterProtocol
    QObject *viewControllerObject() const override { return m_viewController.object(); }
    TimeTrackingSetEstimateViewControllerProtocol *viewController() const override
    {
        return m_viewController.get();
    }
    void setViewController(
        TimeTrackingSetEstimateViewControllerProtocol *viewController, QObject *object) override
    {
        m_viewController.set(viewController, object);
    }
    void setInteractor(std::shared_ptr<TimeTrackingSetEstimateInteractorInputProtocol> interactor) override
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<TimeTrackingSetEstimateWireframeProtocol> wireframe) override
    {
        m_wireframe = std::move(wireframe);
    }
    void setDelegate(std::weak_ptr<TimeTrackingSetEstimatePresenterDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }
    void viewDidLoad() override { }
    void viewWillAppear() override;
    bool isSending() const override { return m_request.isSending(); }
    // A duration as the site reads it ("1w 2d").
    bool isValid(const QString &estimate) const override;
    void setEstimate(const std::optional<QString> &originalEstimate,
        const std::optional<QString> &remainingEstimate) override;

    // TimeTrackingSetEstimateInteractorOutputProtocol
    void didSetEstimate() override;
    void didFailToSetEstimate(const ZuvoDataKitError &error) override;

private:
    OwnedViewController<TimeTrackingSetEstimateViewControllerProtocol> m_viewController;
    std::shared_ptr<TimeTrackingSetEstimateInteractorInputProtocol> m_interactor;
    std::shared_ptr<TimeTrackingSetEstimateWireframeProtocol> m_wireframe;
    std::weak_ptr<TimeTrackingSetEstimatePresenterDelegate> m_delegate;
    // The id of the issue shown now.
    std::optional<qint64> shownId() const;

    // By the id of its issue.
    PopoverFormRequest<qint64> m_request;
};
