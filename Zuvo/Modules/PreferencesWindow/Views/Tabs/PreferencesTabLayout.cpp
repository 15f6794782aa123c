/*
 * Supplies the layout and widgets that the preferences tabs share. A tab calls makeGrid first,
 * then makes its widgets and passes them in pairs to addRow, and finally calls fitView, which
 * measures the finished rows.
 */
#include "Modules/PreferencesWindow/Views/Tabs/PreferencesTabLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace PreferencesTabLayout {

// Stretches on both sides centre the grid, and the one below it pushes the rows to the top. The
// view must not have a layout yet, because the outer one installs itself there.
QGridLayout *makeGrid(QWidget *view)
{
    auto *outer = new QVBoxLayout(view);
    outer->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    auto *centring = new QHBoxLayout;
    centring->addStretch(1);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(columnSpacing);
    grid->setVerticalSpacing(rowSpacing);
    centring->addLayout(grid);
    centring->addStretch(1);
    outer->addLayout(centring);
    outer->addStretch(1);
    return grid;
}

QLabel *makeTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    return title;
}

QCheckBox *makeCheckbox(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *checkbox = new QCheckBox(text, parent);
    checkbox->setObjectName(objectName);
    checkbox->setAccessibleName(text);
    checkbox->setChecked(false);
    checkbox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return checkbox;
}

QPushButton *makePushButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void addRow(QGridLayout *grid, QLabel *title, QWidget *control)
{
    // A new QGridLayout already reports one row, so cell (0, 0) tells an empty grid from one with
    // a single row. The first call therefore gives row 0, the second finds the cell taken and
    // gives 1, the third 2.
    const int row = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    grid->addWidget(title, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    title->setBuddy(control);
}

void fitView(QWidget *view)
{
    // A larger font than the usual one widens the view as far as its rows need.
    const int width = std::max(viewWidth, view->sizeHint().width());
    // A hint 380 wide gives 450, one of 520 gives 520. Only the width is fixed; the height is just
    // a starting size.
    view->setFixedWidth(width);
    view->resize(width, view->sizeHint().height());
}

} // namespace PreferencesTabLayout
