#pragma once

class QPushButton;
class QWidget;

// What a dialog's default button does, for a view that stands in a window of another kind (a
// sheet or a container window): Return or Enter that no control took presses the push button
// that has the focus, or else the default button when it is enabled.
namespace DefaultButton {

void install(QWidget *view, QPushButton *button);

} // namespace DefaultButton
