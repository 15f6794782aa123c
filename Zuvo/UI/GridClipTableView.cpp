/*
 * Sets up a table view with its grid switched off.
 */
#include "UI/GridClipTableView.h"

using namespace Qt::StringLiterals;

GridClipTableView::GridClipTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(u"GridClipTableView"_s);
    setShowGrid(false);
}
