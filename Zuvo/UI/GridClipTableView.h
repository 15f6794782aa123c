#pragma once

#include <QTableView>

// A table that draws no grid lines, whatever its grid settings.
class GridClipTableView : public QTableView
{
    Q_OBJECT

public:
    explicit GridClipTableView(QWidget *parent = nullptr);
};
