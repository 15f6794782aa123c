#include "UI/AlertSheet.h"

#include "Services/Settings.h"
#include "Support/DataKitStrings.h"
#include "Support/ZuvoDataKitError.h"
#include "UI/ExternalLink.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The window that takes the sheet, or none when the widget is not in a shown window.
QWidget *sheetWindow(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    if (!window || !window->isVisible() || AlertSheet::hasSheet(window))
        return nullptr;
    return window;
}

// Closes the sheet when the window it stands on is hidden (a sheet on a sheet that ends): a
// window-modal box left up on a hidden window would keep blocking the windows below it.
class ClosesWithItsWindow final : public QObject
{
public:
    ClosesWithItsWindow(QWidget *window, QMessageBox *box)
        : QObject(box)
        , m_box(box)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Not close(): a box without an escape button refuses that.
        if (event->type() == QEvent::Hide && watched == m_box->parentWidget() && m_box->isVisible())
            m_box->done(QDialog::Rejected);
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox *m_box;
};

// The alert of a refused session that is up, if any: the one refusal is told once, however
// many requests it failed.
QPointer<QMessageBox> &refusalAlert()
{
    static QPointer<QMessageBox> alert;
    return alert;
}

QMessageBox *makeSheet(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &message)
{
    auto *box = new QMessageBox(window);
    new ClosesWithItsWindow(window, box);
    box->setObjectName(u"AlertSheet"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(icon);
    // Titles and messages carry the site's own texts (names, its error messages).
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    box->setAccessibleName(title);
    return box;
}

} // namespace

namespace AlertSheet {

bool hasSheet(const QWidget *widget)
{
    if (!widget)
        return false;
    const QWidget *window = widget->window();
    const auto dialogs = window->findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    for (const QDialog *dialog : dialogs) {
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            return true;
    }
    return false;
}

QMessageBox *showAlert(QWidget *widget, const QString &title, const QString &message, std::function<void()> completion)
{
    QWidget *window = sheetWindow(widget);
    if (!window)
        return nullptr;
    QMessageBox *box = makeSheet(window, QMessageBox::Information, title, message);
    //% "OK"
    box->addButton(DataKitStrings::localized(QT_TRID_NOOP("NSViewController_ok"), "OK"), QMessageBox::AcceptRole);
    if (completion)
        QObject::connect(box, &QMessageBox::finished, box, [completion = std::move(completion)](int) { completion(); });
    box->open();
    return box;
}

QMessageBox *showDeleteIssuesConfirmation(QWidget *widget, const QString &text, std::function<void()> confirmed)
{
    QWidget *window = sheetWindow(widget);
    if (!window)
        return nullptr;
    //% "Delete these issues?"
    QMessageBox *box = makeSheet(window, QMessageBox::Warning,
        DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_title"), "Delete these issues?"), text);
    //% "Delete"
    QPushButton *confirm = box->addButton(
        DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_confirm"), "Delete"), QMessageBox::DestructiveRole);
    //% "Cancel"
    QPushButton *cancel = box->addButton(
        DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_cancel"), "Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, confirm, confirmed = std::move(confirmed)](int) {
        if (box->clickedButton() == confirm && confirmed)
            confirmed();
    });
    box->open();
    return box;
}

QMessageBox *showError(QWidget *widget, const ZuvoDataKitError &error)
{
    QWidget *window = sheetWindow(widget);
    if (!window)
        return nullptr;
    if (error.isRefusedSession() && refusalAlert() && refusalAlert()->isVisible())
        return nullptr;
    QMessageBox *box = makeSheet(window, QMessageBox::Warning, error.title(), error.description());
    //% "OK"
    QPushButton *ok = box->addButton(DataKitStrings::localized(QT_TRID_NOOP("ErrorHandler_OK"), "OK"),
                                         QMessageBox::AcceptRole);
    ok->setObjectName(u"ErrorHandler_OK"_s);
    //% "Contact Us"
    QPushButton *contact = box->addButton(
        DataKitStrings::localized(QT_TRID_NOOP("ErrorHandler_contact_us"), "Contact Us"), QMessageBox::ActionRole);
    contact->setObjectName(u"ErrorHandler_contact_us"_s);
    box->setDefaultButton(ok);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [window, contact = QPointer<QPushButton>(contact)](QAbstractButton *clicked) {
        if (clicked == contact)
            ExternalLink::open(contactMailURL(), window);
    });
    if (error.isRefusedSession())
        refusalAlert() = box;
    box->open();
    return box;
}

QUrl contactMailURL()
{
    const QString address = Settings::standard().value(supportAddressKey).toString();
    return QUrl(u"mailto:"_s + address + u"?subject=I%20think%20something%20went%20wrong...&body=Hi,"_s);
}

} // namespace AlertSheet
