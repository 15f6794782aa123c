#pragma once

#include <QWidget>

class IssueOutlineDataSource;
class IssueOutlineView;
class ProgressIndicator;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QueryPredicateEditor;

// The root view of the search: at the top the query area (a disclosure button that shows
// or hides the query editor, the title, the search button, the "..." menu button, and the
// editor with its add-group button), below it the results: the outline of groups, issues
// and subtasks, or in its place a spinner while a search is under way, or a centred text
// when nothing was found or the search failed. It is never narrower than 200.
class SearchView final : public QWidget
{
    Q_OBJECT

public:
    // The editor shows this many rows before it scrolls.
    static constexpr int editorVisibleHeight = 170;

    explicit SearchView(IssueOutlineDataSource *dataSource, QWidget *parent = nullptr);
    ~SearchView() override;

    QFrame *queryWrapperView() const { return m_queryWrapperView; }
    QToolButton *disclosurePredicateEditorButton() const { return m_disclosurePredicateEditorButton; }
    QLabel *titleTextField() const { return m_titleTextField; }
    QPushButton *searchButton() const { return m_searchButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    QPushButton *addCompoundButton() const { return m_addCompoundButton; }
    QueryPredicateEditor *predicateEditor() const { return m_predicateEditor; }
    QScrollArea *predicateScrollView() const { return m_predicateScrollView; }
    IssueOutlineView *outlineView() const { return m_outlineView; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QLabel *emptyTextField() const { return m_emptyTextField; }

    // Shows or hides the editor and its button; the results take the room.
    void setPredicateEditorShown(bool shown);
    bool isPredicateEditorShown() const;
    // One of the results' pages: the outline, the spinner (running), or the text.
    void showResults();
    void showProgress();
    void showText(const QString &text);

private:
    QFrame *m_queryWrapperView;
    QToolButton *m_disclosurePredicateEditorButton;
    QLabel *m_titleTextField;
    QPushButton *m_searchButton;
    QToolButton *m_menuButton;
    QPushButton *m_addCompoundButton;
    QueryPredicateEditor *m_predicateEditor;
    QScrollArea *m_predicateScrollView;
    QWidget *m_editorArea;
    IssueOutlineView *m_outlineView;
    QWidget *m_progressPage;
    ProgressIndicator *m_progressIndicator;
    QLabel *m_emptyTextField;
    QStackedLayout *m_results;
};
