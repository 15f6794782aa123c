#pragma once

#include "Modules/List/Views/ListViewDelegate.h"
#include "UI/RootView.h"
#include "UI/WeakDelegate.h"

#include <QWidget>

class ListCellView;
class ProgressIndicator;
class QLabel;
class QListView;
class SearchTableHeaderView;

// The pick list's root view: a search header 50 high above the table (rows padded by 8 at
// the top and the bottom), a spinner in the middle while the rows load, and the text that
// nothing was found, 60 from the top (10 without the header). The pointer's moves over the
// table go to the delegate.
class ListView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int searchHeaderHeight = 50;
    static constexpr int progressSide = 20;
    static constexpr int noResultsOffsetWithSearch = 60;
    static constexpr int noResultsOffsetWithoutSearch = 10;
    static constexpr int noResultsInset = 10;

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    WeakDelegate<ListViewDelegate> delegate;

    SearchTableHeaderView *searchHeader() const { return m_searchHeader; }
    QListView *tableView() const { return m_tableView; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QLabel *noResultsTextField() const { return m_noResultsTextField; }
    bool hasSearchHeader() const { return m_hasSearchHeader; }

    void addSearchHeader();
    void removeSearchHeader();
    void updateNoResultsOffset(bool isSearchEnabled);
    int noResultsOffset() const { return m_noResultsOffset; }

    void setupConstraints(QObject *viewController) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutSubviews();
    void applyPalette();

    SearchTableHeaderView *m_searchHeader;
    QListView *m_tableView;
    ProgressIndicator *m_progressIndicator;
    QLabel *m_noResultsTextField;
    bool m_hasSearchHeader = false;
    int m_noResultsOffset = noResultsOffsetWithSearch;
};
