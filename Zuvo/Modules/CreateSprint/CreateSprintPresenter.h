#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <QPointer>

#include <functional>
#include <memory>

class Board;
class CreateSprintPresenterDelegate;
class QObject;

// The presenter of the create-sprint dialog for one board. Saving sends one request: a
// second save while it runs is refused, as is an end that is not after the start (the form
// says why). A success closes the sheet through the delegate; a failure shows the error's
// title and description in the form, which keeps what was typed.
class CreateSprintPresenter final : public CreateSprintPresenterProtocol,
                                    public CreateSprintInteractorOutputProtocol,
                                    public std::enable_shared_from_this<CreateSprintPresenter>
{
public:
    using EventTracker = std::function<void()>;

    explicit CreateSprintPresenter(Board *board);

    // The view controller is used while it exists.
    void setViewController(CreateSprintViewControllerProtocol *viewController, QObject *object);
    CreateSprintViewControllerProtocol *viewController() const;
    QObject *viewControllerObject() const { return m_viewControllerObject; }
    void setInteractor(std::shared_ptr<CreateSprintInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<CreateSprintInteractorInputProtocol> &interactor() const { return m_interactor; }
    // Not owned; the main window presenter that opened the sheet.
    void setDelegate(CreateSprintPresenterDelegate *delegate) { m_delegate = delegate; }
    // Records "Create new sprint"; the analytics client's by default.
    void setEventTracker(EventTracker tracker) { m_track = std::move(tracker); }
    Board *board() const { return m_board; }
    bool isCreating() const { return m_creating; }

    // Containerable: closing loses nothing worth asking about.
    bool hasUnsavedChanges() const override { return false; }
    void containerWillClose() override { }

    void viewDidLoad() override { }
    void cancel() override;
    void createSprint(
        const QString &name, const QDateTime &startDate, const QDateTime &endDate, const QString &goal) override;

    void didCreateSprint() override;
    void didFailToCreateSprint(const ZuvoDataKitError &error) override;

private:
    Board *m_board;
    qint64 m_boardId;
    QPointer<QObject> m_viewControllerObject;
    CreateSprintViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<CreateSprintInteractorInputProtocol> m_interactor;
    CreateSprintPresenterDelegate *m_delegate = nullptr;
    EventTracker m_track;
    bool m_creating = false;
};
