#pragma once

#include <QPalette>
#include <QString>

#include <optional>

class ProgressIndicator;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RoundedTextField;

// The parts of the small forms shown in a popover (logging work, setting estimates): their
// labels, rounded fields and send button with its spinner, in the popover's colours.
namespace PopoverForm {

// A caption over a field, in the system font of 11 points.
QLabel *makeCaption(const QString &text, QWidget *parent);
// A rounded field 30 high: the placeholder, the system font of 12, the text 5 in from the
// edges, long text cut at its end.
RoundedTextField *makeTextField(const QString &placeholder, QWidget *parent);
// A field's border and background as the popover's palette has them.
void styleTextField(QWidget *field, const QPalette &palette);
// The hint under a duration field that says its text cannot be read, hidden at first.
QLabel *makeDurationHint(QWidget *parent);
// The send button, off at first.
QPushButton *makeSendButton(const QString &title, QWidget *parent);
// True: sending (the spinner turns, the button is off); false: the button is on; none:
// the button is off.
void setLoading(QPushButton *button, ProgressIndicator *spinner, std::optional<bool> loading);

// The form's column: captions 18 in from the left, 20 in from the right and around the
// whole form, the rows without spacing of their own.
QVBoxLayout *makeColumn(QWidget *form);
// A row of the column holding the widget alone, `left` and `right` further in.
void addIndented(QVBoxLayout *column, QWidget *widget, int left, int right);
// The last row: the send button 2 further in, the spinner 10 to its right.
void addSendRow(QVBoxLayout *column, QPushButton *button, ProgressIndicator *spinner);

} // namespace PopoverForm
