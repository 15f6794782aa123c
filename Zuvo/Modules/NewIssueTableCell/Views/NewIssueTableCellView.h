#pragma once

#include "UI/RootView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ProgressIndicator;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RoundedView;
class TextView;

// The inline new-issue row: a colour bar (cards only), the summary, a delete button, the
// field editors stacked under the summary, and the add button with its spinner. On a board
// it looks like a card among the cards; in the backlog it is a plain row. Its height
// follows its content for the width it is given.
class NewIssueTableCellView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    enum class Style { card, inline_ };

    static constexpr int minimumHeight = 80;

    explicit NewIssueTableCellView(Style style, QWidget *parent = nullptr);
    ~NewIssueTableCellView() override;

    Style style() const { return m_style; }
    RoundedView *colorView() const { return m_colorView; }
    TextView *summaryTextView() const { return m_summaryTextView; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QPushButton *addButton() const { return m_addButton; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QWidget *stackView() const { return m_stackView; }
    // The editor views in the row, top to bottom.
    QList<QWidget *> customFieldsViews() const;

    // Adds an editor's view under the others.
    void addCustomFieldView(QWidget *view);
    // Keeps only these views (they must be in the row already), in this order.
    void setCustomFieldViews(const QList<QWidget *> &views);

    void setupConstraints(QObject *viewController) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The row's content height changed (an editor came or went, the summary wrapped).
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

protected:
    // Inside a list the list would take Tab to move among its rows: Tab and Shift+Tab stay
    // among the row's own fields until they pass its first or last one.
    bool focusNextPrevChild(bool next) override;

private:
    void applyPalette();

    Style m_style;
    RoundedView *m_colorView;
    TextView *m_summaryTextView;
    QToolButton *m_deleteButton;
    QWidget *m_stackView;
    QVBoxLayout *m_stackLayout;
    QPushButton *m_addButton;
    ProgressIndicator *m_progressIndicator;
    QList<QPointer<QWidget>> m_customFieldsViews;
};

// Puts the cursor into the summary of the row in `row` (the row's view or a widget holding it)
// once the event loop has shown it, so that what the user types next is the summary.
void focusNewIssueSummaryLater(QWidget *row);

