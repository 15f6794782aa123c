#pragma once

// The seams between the parts of the set-estimate dialog: the form in the issue detail's
// popover that sets the original and the remaining estimate of the issue it was opened
// for.

#include "Support/ZuvoDataKitError.h"

#include <QString>

#include <memory>
#include <optional>

class Issue;
class JiraAPIClientProtocol;

// What the dialog asks of the issue detail that shows it.
class TimeTrackingSetEstimatePresenterDelegate
{
public:
    virtual ~TimeTrackingSetEstimatePresenterDelegate() = default;

    // The issue the detail shows, or none.
    virtual Issue *issueForSetEstimate() const = 0;
    // The site took the estimates of the issue of that id (the form is cleared after).
    virtual void setEstimateDidSucceed(qint64 issueId) = 0;
    virtual void setEstimateDidFail(const ZuvoDataKitError &error) = 0;
};

// The form, as the presenter drives it.
class TimeTrackingSetEstimateViewControllerProtocol
{
public:
    virtual ~TimeTrackingSetEstimateViewControllerProtocol() = default;

    // The send button: true while a request runs (spinner, button off), false when the
    // last edited estimate can be sent or a request failed (button on), none when it
    // cannot or a request succeeded (button off).
    virtual void setLoading(std::optional<bool> loading) = 0;
    // Both estimates empty.
    virtual void resetForm() = 0;
};

class TimeTrackingSetEstimateRemoteDataManagerOutputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateRemoteDataManagerOutputProtocol() = default;

    virtual void didSetEstimate() = 0;
    virtual void didFailToSetEstimate(const ZuvoDataKitError &error) = 0;
};

class TimeTrackingSetEstimateRemoteDataManagerInputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(
        std::weak_ptr<TimeTrackingSetEstimateRemoteDataManagerOutputProtocol> handler)
        = 0;
    // Updates the issue's "timetracking" field with the estimates that are given.
    virtual void setEstimate(qint64 issueId, const std::optional<QString> &originalEstimate,
        const std::optional<QString> &remainingEstimate)
        = 0;
};

// The dialog reads and writes nothing of the store.
class TimeTrackingSetEstimateLocalDataManagerOutputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateLocalDataManagerOutputProtocol() = default;
};

class TimeTrackingSetEstimateLocalDataManagerInputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateLocalDataManagerInputProtocol() = default;

    virtual void setLocalRequestHandler(
        std::weak_ptr<TimeTrackingSetEstimateLocalDataManagerOutputProtocol> handler)
        = 0;
};

class TimeTrackingSetEstimateInteractorOutputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateInteractorOutputProtocol() = default;

    virtual void didSetEstimate() = 0;
    virtual void didFailToSetEstimate(const ZuvoDataKitError &error) = 0;
};

class TimeTrackingSetEstimateInteractorInputProtocol
{
public:
    virtual ~TimeTrackingSetEstimateInteractorInputProtocol() = default;

    virtual void setPresenter(std::weak_ptr<TimeTrackingSetEstimateInteractorOutputProtocol> presenter) = 0;
    virtual void setLocalDataManager(
        std::shared_ptr<TimeTrackingSetEstimateLocalDataManagerInputProtocol> manager)
        = 0;
    virtual void setRemoteDataManager(
        std::shared_ptr<TimeTrackingSetEstimateRemoteDataManagerInputProtocol> manager)
        = 0;
    virtual void setEstimate(qint64 issueId, const std::optional<QString> &originalEstimate,
        const std::optional<QString> &remainingEstimate)
        = 0;
};

class TimeTrackingSetEstimateWireframeProtocol
{
public:
    virtual ~TimeTrackingSetEstimateWireframeProtocol() = default;
};

class TimeTrackingSetEstimatePresenterProtocol
{
public:
    virtual ~TimeTrackingSetEstimatePresenterProtocol() = default;

    // The form's view controller as an object (what the popover shows); null without one.
    virtual QObject *viewControllerObject() const = 0;
    virtual TimeTrackingSetEstimateViewControllerProtocol *viewController() const = 0;
    virtual void setViewController(
        TimeTrackingSetEstimateViewControllerProtocol *viewController, QObject *object)
        = 0;
    virtual void setInteractor(std::shared_ptr<TimeTrackingSetEstimateInteractorInputProtocol> interactor)
        = 0;
    virtual void setWireframe(std::shared_ptr<TimeTrackingSetEstimateWireframeProtocol> wireframe) = 0;
    virtual void setDelegate(std::weak_ptr<TimeTrackingSetEstimatePresenterDelegate> delegate) = 0;

    virtual void viewDidLoad() = 0;
    // The form comes on screen: it will set the estimates of the issue shown now.
    virtual void viewWillAppear() = 0;
    // True while the form's estimates are being sent.
    virtual bool isSending() const = 0;
    virtual bool isValid(const QString &estimate) const = 0;
    virtual void setEstimate(
        const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
        = 0;
};
