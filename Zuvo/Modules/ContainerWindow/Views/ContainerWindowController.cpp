/*
 * Runs one container window on behalf of its presenter. The Qt window defined here passes a close
 * attempt to the controller, which lets the presenter decide in windowShouldClose; once the close
 * is accepted, windowWillClose stores the frame, tells the presenter and lets go of it. The
 * confirmation box leads back into the same path: its Close button sets m_forceClose and closes
 * again, this time without asking the presenter. A frame is stored only if an autosave name was
 * set before the window closes.
 */
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"

#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowView.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AbstractViewController.h"
#include "UI/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>


namespace {

// Turns Qt's key and close events into calls on the controller; the decision whether to close is
// not made here.
class ContainerWindowWindow final : public QMainWindow
{
public:
    explicit ContainerWindowWindow(ContainerWindowController *controller)
        : m_controller(controller)
    { }

protected:
    // Escape that no control took closes the New Issue window, asking first as its close
    // button does.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only a bare Escape counts: with Shift held, or in a window of another mode, the key goes
        // on to QMainWindow.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_controller
            && m_controller->presenter() && m_controller->presenter()->mode() == ContainerWindowMode::createIssue) {
            event->accept();
            // Goes through closeEvent, so the presenter is still asked before anything closes.
            close();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // An ignored close event keeps the window open. Without a controller there is nobody to
        // ask, and the window closes.
        if (m_controller && !m_controller->windowShouldClose()) {
            event->ignore();
            return;
        }
        QMainWindow::closeEvent(event);
        // Told after the base class has handled the event, so a refused close never reaches
        // windowWillClose.
        if (m_controller)
            m_controller->windowWillClose();
    }

private:
    // Becomes null when the controller is destroyed first, which is why the handlers test it
    // before use.
    QPointer<ContainerWindowController> m_controller;
};

} // namespace

ContainerWindowController::ContainerWindowController(QObject *parent)
    : BaseWindowController<ContainerWindowView>(parent)
{ }

ContainerWindowController::~ContainerWindowController()
{
    // Members are destroyed in reverse order, so without this the presenter, declared first, would
    // go last, after the trace.
    m_presenter.reset();
    traceDeinit("ContainerWindowController");
}

// Null when the widget's window belongs to another kind of controller.
ContainerWindowController *ContainerWindowController::controllerOf(const QWidget *widget)
{
    return qobject_cast<ContainerWindowController *>(AbstractWindowController::controllerOf(widget));
}

QMainWindow *ContainerWindowController::makeWindow()
{
    auto *made = new ContainerWindowWindow(this);
    made->setCentralWidget(new ContainerWindowView(made));
    // The starting size; a restored frame or resizeWindow replaces it.
    made->resize(680, 720);
    return made;
}

// Looks only at a window already made and does not create one, so it gives null before first use.
ContainerWindowView *ContainerWindowController::containerView() const
{
    QMainWindow *shown = windowIfLoaded();
    return shown ? qobject_cast<ContainerWindowView *>(shown->centralWidget()) : nullptr;
}

// The cast finds out what the window hosts: null without a presenter, without a child, or when the
// child is another kind of module.
IssueDetailPresenterProtocol *ContainerWindowController::issueDetailPresenter() const
{
    return m_presenter ? dynamic_cast<IssueDetailPresenterProtocol *>(m_presenter->childPresenter().get()) : nullptr;
}

void ContainerWindowController::setFrameAutosaveName(const QString &name)
{
    m_autosaveName = name;
    // The name is also the settings key. With nothing stored under it the array is empty, and the
    // window is not asked to restore anything.
    const QByteArray geometry = QSettings().value(name).toByteArray();
    m_hasSavedFrame = !geometry.isEmpty() && window()->restoreGeometry(geometry);
}

void ContainerWindowController::embedContentView(QObject *viewController)
{
    ContainerWindowView *view = qobject_cast<ContainerWindowView *>(window()->centralWidget());
    // embed exists only on this view type, so a replaced central widget stops the program here.
    if (!view)
        qFatal("A container window's content view is not a ContainerWindowView");
    view->embed(AbstractViewController::viewOf(viewController));
}

void ContainerWindowController::resizeWindow(std::optional<double> width, std::optional<double> height)
{
    QMainWindow *shown = window();
    const QRect frame = shown->geometry();
    // Fractions are cut off: 700.9 becomes 700. From a 680 by 720 frame, a height of 500 without a
    // width gives 680 by 500.
    const int newWidth = width ? static_cast<int>(*width) : frame.width();
    const int newHeight = height ? static_cast<int>(*height) : frame.height();
    // The top edge stays; a window that would reach past the bottom of the screen moves up,
    // its title bar staying on the screen. A window not shown yet is placed as it opens.
    WindowPlacement::resizeWithin(shown, QRect(frame.topLeft(), QSize(newWidth, newHeight)));
}

void ContainerWindowController::showCloseConfirmation()
{
    QMainWindow *shown = window();
    // One question at a time: a further request while the box exists changes nothing. The pointer
    // clears itself when the box is deleted, so a later request can ask again.
    if (m_confirmation)
        return;
    using DataKitStrings::localized;
    auto *box = new QMessageBox(QMessageBox::Warning,
        //% "Close this window?"
        localized(QT_TRID_NOOP("ContainerWindowController_title"), "Close this window?"),
        //% "What you entered has not been saved and will be lost."
        localized(QT_TRID_NOOP("ContainerWindowController_message"),
            "What you entered has not been saved and will be lost."),
        QMessageBox::NoButton, shown);
    box->setObjectName(QStringLiteral("ContainerWindowController.closeConfirmation"));
    //% "Close"
    QPushButton *closeButton = box->addButton(
        localized(QT_TRID_NOOP("ContainerWindowController_close"), "Close"), QMessageBox::DestructiveRole);
    //% "Cancel"
    box->addButton(localized(QT_TRID_NOOP("ContainerWindowController_cancel"), "Cancel"), QMessageBox::RejectRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is opened without waiting, so the answer arrives here. Cancel and Escape leave
    // m_forceClose alone, and the window stays.
    connect(box, &QMessageBox::finished, this, [this, box, closeButton] {
        if (box->clickedButton() == closeButton) {
            // Has to be set before close(), or windowShouldClose would ask the presenter again.
            m_forceClose = true;
            close();
        }
    });
    m_confirmation = box;
    box->open();
}

bool ContainerWindowController::windowShouldClose()
{
    // A confirmed close, or one after the presenter has been released, needs no permission.
    if (m_forceClose || !m_presenter)
        return true;
    return m_presenter->windowShouldClose();
}

void ContainerWindowController::windowWillClose()
{
    // The frame is read first, while the window is certain to exist; the presenter's call below
    // may end in the controller being dropped.
    if (QMainWindow *shown = windowIfLoaded(); shown && !m_autosaveName.isEmpty())
        QSettings().setValue(m_autosaveName, shown->saveGeometry());
    // The presenter may drop this controller (the owner's list): keep it until it returns.
    const auto presenter = m_presenter;
    if (presenter)
        presenter->windowWillClose();
    m_presenter.reset();
}

QMessageBox *ContainerWindowController::closeConfirmation() const
{
    return m_confirmation;
}
