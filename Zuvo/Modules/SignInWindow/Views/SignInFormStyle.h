#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RoundedButton;

// The look the sign-in forms share: their labels, main buttons, link buttons and text
// fields, in the colours of the palette they are shown with (light or dark).
namespace SignInFormStyle {

// The system's tertiary label grey is too faint to read at 11 points on the plain window
// background, so the small print uses the secondary one.
enum class Text { primary, secondary };

// A plain-text label in the regular text face of that pixel size.
QLabel *makeLabel(const QString &text, int pixelSize, QWidget *parent);
void styleLabel(QLabel *label, Text text);

// The blue main button of a form, 45 high.
RoundedButton *makeLoginButton(const QString &title, QWidget *parent);
void styleLoginButton(RoundedButton *button);

// A borderless button whose title reads as a link.
QPushButton *makeLinkButton(const QString &title, QWidget *parent);
void styleLinkButton(QPushButton *button);

// A field of the password form: 45 high, corner radius 3, a 1-point border.
void styleTextField(QLineEdit *field, int leftPadding);

QColor borderColor(const QPalette &palette);

} // namespace SignInFormStyle
