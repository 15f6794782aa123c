#pragma once

#include "UI/RootView.h"

#include <QWidget>

class DraggingStackView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QuickFilterMenuButton;

// The strip under a main window's toolbar, 25 points high: from left to right its title,
// the sprint and assignee buttons, a row of quick filter buttons (dragged to reorder, and
// scrolled sideways with no visible scroll bar when it is longer than its room), the
// button that makes a quick filter, and the search field.
class QuickFiltersTitlebarView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int barHeight = 25;

    explicit QuickFiltersTitlebarView(QWidget *parent = nullptr);
    ~QuickFiltersTitlebarView() override;

    QLabel *quickFiltersTitleTextField() const { return m_quickFiltersTitleTextField; }
    QuickFilterMenuButton *sprintFilterButton() const { return m_sprintFilterButton; }
    QuickFilterMenuButton *assigneeFilterButton() const { return m_assigneeFilterButton; }
    DraggingStackView *draggingStackView() const { return m_draggingStackView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QPushButton *addQuickFilterButton() const { return m_addQuickFilterButton; }
    QLineEdit *searchField() const { return m_searchField; }

    void setupConstraints(QObject *viewController) override;
    // Sizes the row to its buttons, after buttons came or went.
    void fitRow();
    // The Tab order of the bar's controls, in reading order; after the buttons' order changed.
    void updateTabOrder();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPalette();

    QLabel *m_quickFiltersTitleTextField;
    QuickFilterMenuButton *m_sprintFilterButton;
    QuickFilterMenuButton *m_assigneeFilterButton;
    DraggingStackView *m_draggingStackView;
    QScrollArea *m_scrollView;
    QPushButton *m_addQuickFilterButton;
    QLineEdit *m_searchField;
};
