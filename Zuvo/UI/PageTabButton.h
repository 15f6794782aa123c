#pragma once

#include <QToolButton>

// A toolbar button that stands for a page of its window (a tab of the preferences): a
// screen reader hears it as a page tab, selected while it is checked (see
// PageTabButtonAccessible), and Tab reaches it.
class PageTabButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit PageTabButton(QWidget *parent = nullptr);

    // Tells a screen reader that the button was chosen or left.
    void noteSelectionChanged();
};
