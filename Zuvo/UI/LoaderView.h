#pragma once

#include <QWidget>

class GradiantLoaderView;

// The busy strip a window lays over its content: one gradient view that fills it, from
// the accent colour to clear.
class LoaderView : public QWidget
{
    Q_OBJECT

public:
    explicit LoaderView(QWidget *parent = nullptr);

    GradiantLoaderView *loaderView() const { return m_loaderView; }

    QSize sizeHint() const override { return QSize(100, 3); }

private:
    GradiantLoaderView *m_loaderView = nullptr;
};
