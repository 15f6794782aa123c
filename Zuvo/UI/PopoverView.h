#pragma once

#include "UI/RootView.h"

#include <QWidget>

// The root view of what a popover shows (a form, a panel): painted in the popover's own
// colour, and told to colour its parts again whenever the palette changes (light, dark).
class PopoverView : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit PopoverView(QWidget *parent = nullptr);

protected:
    // Colours of the view's parts that follow the palette.
    virtual void applyColors() { }

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
