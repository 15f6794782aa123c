#include "UI/ExternalLink.h"

#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace ExternalLink {

namespace {

Opener &opener()
{
    static Opener current;
    return current;
}

} // namespace

void setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

bool open(const QUrl &url, QWidget *from)
{
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return true;
    // Told on the next turn, so that a sheet that is closing as its button asked for the
    // address (Contact Us) has gone and the window takes the new one.
    QPointer<QWidget> window(from ? from->window() : QApplication::activeWindow());
    const QString shown = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName()
                                            : url.toDisplayString();
    QTimer::singleShot(0, [window, shown] {
        if (!window)
            return;
        using DataKitStrings::localized;
        //% "Could not open"
        QMessageBox *box = AlertSheet::showAlert(window, localized(QT_TRID_NOOP("ExternalLink_not_opened_title"), "Could not open"),
            //% "No program on this computer opened %1."
            localized(QT_TRID_NOOP("ExternalLink_not_opened_message"), "No program on this computer opened %1.")
                .arg(shown));
        if (box) {
            box->setObjectName(QStringLiteral("ExternalLink.notOpenedAlert"));
            box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    });
    return false;
}

} // namespace ExternalLink
