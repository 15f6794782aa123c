/*
 * Constructs a header view whose sections paint nothing.
 */
#include "UI/EmptyHeaderView.h"

EmptyHeaderView::EmptyHeaderView(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {}
