/*
 * Shows the status picker as a dialog and reports what the user does to the presenter. The first
 * show makes the presenter call configure(), which sets the title and creates the buttons; a click
 * then sends that button's tag back as the status id. Neither a pick nor a cancel closes the
 * dialog here: it stays open until endSheet() is called.
 */
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"

#include "Model/Issue.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"
#include "Support/DataKitStrings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PickStatusWindowController::PickStatusWindowController(QWidget *parent)
    : QDialog(parent)
    , m_view(new PickStatusWindowView(this))
{
    setObjectName(QStringLiteral("PickStatusWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The dialog keeps to the layout's size hint; as the view's width is fixed, only the height
    // changes when buttons are added.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view->setFixedWidth(windowWidth);
    m_view->delegate = this;
    //% "Choose a status"
    setWindowTitle(DataKitStrings::localized(QT_TRID_NOOP("PickStatusWindow_title"), "Choose a status"));
    setAccessibleName(windowTitle());
}

PickStatusWindowController::~PickStatusWindowController()
{
    // The view is a child and is destroyed after this destructor has run, so its pointer back is
    // cleared first.
    m_view->delegate = nullptr;
}

void PickStatusWindowController::setPresenter(std::shared_ptr<PickStatusWindowPresenterProtocol> presenter)
{
    m_presenter = std::move(presenter);
}

void PickStatusWindowController::windowDidLoad()
{
    // A dialog can be shown more than once; without this flag each show would configure it again.
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_presenter)
        m_presenter->windowDidLoad();
}

void PickStatusWindowController::showEvent(QShowEvent *event)
{
    windowDidLoad();
    QDialog::showEvent(event);
}

QString PickStatusWindowController::title(const QList<Issue *> &issues)
{
    // One issue is named by its key, as in "Move ABC-1 to which status?"; three give "Move 3
    // issues to which status?".
    if (issues.size() == 1) {
        const Issue *issue = issues.first();
        const QString key = issue && !issue->key().isNull() ? issue->key() : QString();
        //% "Move %1 to which status?"
        return DataKitStrings::localized(
            QT_TRID_NOOP("PickStatusWindowView_title_single"), "Move %1 to which status?")
            .arg(key);
    }
    //% "Move %1 issues to which status?"
    return DataKitStrings::localized(
        QT_TRID_NOOP("PickStatusWindowView_title_multiple"), "Move %1 issues to which status?")
        .arg(issues.size());
}

void PickStatusWindowController::configure(const QList<Issue *> &issues, const QList<Status *> &statuses)
{
    m_view->pickStatusTitleTextField()->setText(title(issues));
    m_view->addStatusButtons(statuses);
    for (QPushButton *button : m_view->statusButtons()) {
        QString name = button->text();
        // Spaces become dots in the object name only: "In Progress" gives
        // "PickStatusWindow.statusButton.In.Progress".
        name.replace(QLatin1Char(' '), QLatin1Char('.'));
        button->setObjectName(QStringLiteral("PickStatusWindow.statusButton.") + name);
        button->setAccessibleName(button->text());
        connect(button, &QPushButton::clicked, this, [this, button] { selectStatusAction(button); });
    }
}

void PickStatusWindowController::selectStatusAction(QPushButton *sender)
{
    if (m_presenter)
        m_presenter->selectStatus(PickStatusWindowView::tagOf(sender));
}

void PickStatusWindowController::cancel()
{
    if (m_presenter)
        m_presenter->cancel();
}

void PickStatusWindowController::reject()
{
    // Escape on a button, or the window's close button: the one who showed the sheet ends it.
    cancel();
}

void PickStatusWindowController::endSheet()
{
    // Calls the base class directly, since reject() is overridden to report a cancel. The result
    // is Rejected even after a pick, so the choice can't be read from it.
    QDialog::done(QDialog::Rejected);
}
