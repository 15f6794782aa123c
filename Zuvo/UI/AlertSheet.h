#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;
class ZuvoDataKitError;

// The sheets through which every screen tells the user something: window-modal message
// boxes on the window of a widget. A window shows one sheet at a time; a request while one
// is up is dropped, as is one for a widget whose window is not shown. A sheet closes when
// the window it stands on is hidden.
namespace AlertSheet {

// An informational sheet with one button; the completion runs when it is dismissed.
// Answers the sheet, or nothing when it was dropped.
QMessageBox *showAlert(QWidget *widget, const QString &title, const QString &message,
                       std::function<void()> completion = {});

// A warning sheet with the error's title and description and two buttons: one closes it,
// the other also opens the prefilled support mail (contactMailURL). A refused session is
// told once: while its alert is up (on any window), further refusals are dropped.
QMessageBox *showError(QWidget *widget, const ZuvoDataKitError &error);

// A warning sheet that asks before issues are deleted, with the text (their keys) below
// its question; `confirmed` runs when the user chooses to delete. Answers the sheet, or
// nothing when it was dropped.
QMessageBox *showDeleteIssuesConfirmation(QWidget *widget, const QString &text, std::function<void()> confirmed);

// True when the window of the widget shows a sheet now.
bool hasSheet(const QWidget *widget);

// "mailto:" the support address, with the fixed subject and body. The address is the
// setting supportAddressKey ("support@zuvo.invalid" when unset).
QUrl contactMailURL();
inline const QString supportAddressKey = QStringLiteral("UserDefaultKeys.support.address");

} // namespace AlertSheet
