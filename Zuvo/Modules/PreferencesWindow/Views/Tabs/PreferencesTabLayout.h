#pragma once

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

// The building blocks every preferences tab is made of: a grid of rows, each a title on
// the right of its column and the control beside it, in a view 450 wide (wider when its rows
// need it) with 20 above and below.
namespace PreferencesTabLayout {

inline constexpr int viewWidth = 450;
inline constexpr int columnSpacing = 20;
inline constexpr int rowSpacing = 13;
inline constexpr int verticalMargin = 20;
// Room at the sides once the rows fill the view.
inline constexpr int sideMargin = 10;

// The grid, centred in the view.
QGridLayout *makeGrid(QWidget *view);
QLabel *makeTitle(const QString &text, QWidget *parent);
QCheckBox *makeCheckbox(const QString &text, const QString &objectName, QWidget *parent);
QPushButton *makePushButton(const QString &text, const QString &objectName, QWidget *parent);
void addRow(QGridLayout *grid, QLabel *title, QWidget *control);
// The view's size: 450 wide or as wide as its rows need, as high as they need.
void fitView(QWidget *view);

} // namespace PreferencesTabLayout
