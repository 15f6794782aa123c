#pragma once

#include <QWidget>

class NoBezelButton;
class SidebarOutlineView;
class SidebarSearchField;

// The sidebar's pane: the outline above a one-point separator, and below it the create
// button and the search field in one 22-point row, 5 points above the bottom edge. Between
// 200 and 400 points wide.
class SidebarView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumSidebarWidth = 200;
    static constexpr int maximumSidebarWidth = 400;

    explicit SidebarView(QWidget *parent = nullptr);

    SidebarOutlineView *outlineView() const { return m_outlineView; }
    QWidget *separatorView() const { return m_separator; }
    NoBezelButton *createGroupOrFilterButton() const { return m_createButton; }
    SidebarSearchField *searchField() const { return m_searchField; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The create button's image and the separator's colour, for the light or dark look.
    void updateAppearance();

    SidebarOutlineView *m_outlineView;
    QWidget *m_separator;
    NoBezelButton *m_createButton;
    SidebarSearchField *m_searchField;
};
