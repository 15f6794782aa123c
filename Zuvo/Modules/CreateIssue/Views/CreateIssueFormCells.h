#pragma once

#include "Modules/CreateIssue/CreateIssueCellViewModels.h"
#include "UI/TextViewMentionDelegate.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class TextView;
class TextViewTableCellView;

// What the summary and description rows report to the window's view controller.
class TextViewTableCellViewDelegate
{
public:
    virtual ~TextViewTableCellViewDelegate() = default;

    virtual void textViewTableCellDidChangeText(TextViewTableCellView *cell, const TextViewTableCellViewViewModel &viewModel) = 0;
    virtual void textViewTableCellMentionQueryDidChange(
        TextViewTableCellView *cell, const QString &query, TextView *textView, const QRect &rect)
        = 0;
    virtual void dismissMentionList() = 0;
    virtual void selectPreviousMention() = 0;
    virtual void selectNextMention() = 0;
    virtual void confirmMentionSelection() = 0;
    virtual bool isMentionListShown() const = 0;
};

// The summary or description row: one text view, 20 in from either side. The summary is
// one paragraph (Return adds no line), in the larger semibold face; the description takes
// line breaks and offers mentions.
class TextViewTableCellView final : public QWidget, public TextViewMentionDelegate
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 30;

    explicit TextViewTableCellView(QWidget *parent = nullptr);
    ~TextViewTableCellView() override;

    TextView *textView() const { return m_textView; }
    const std::optional<TextViewTableCellViewViewModel> &viewModel() const { return m_viewModel; }
    void setDelegate(TextViewTableCellViewDelegate *delegate) { m_delegate = delegate; }

    void configure(const std::optional<TextViewTableCellViewViewModel> &viewModel, bool isDescription);
    void insertMention(const QString &name);
    void prepareForReuse();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // TextViewMentionDelegate
    void mentionSearchDidChange(TextView *textView, const QString &query) override;
    void dismissMentionList(TextView *textView) override;
    void selectPreviousMention(TextView *textView) override;
    void selectNextMention(TextView *textView) override;
    void confirmMentionSelection(TextView *textView) override;
    bool isMentionListHidden(TextView *textView) const override;
    bool isMentionListShown(TextView *textView) const override;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPalette();
    void textDidChange();

    TextView *m_textView;
    std::optional<TextViewTableCellViewViewModel> m_viewModel;
    TextViewTableCellViewDelegate *m_delegate = nullptr;
    bool m_configuring = false;
};

// A row that hosts one field editor's view (project, issue type or a custom field), 8 from
// the top and bottom and 20 from either side. The editor's view stays its module's: a cell
// only borrows it.
class CustomFieldTableCellView final : public QWidget
{
    Q_OBJECT

public:
    explicit CustomFieldTableCellView(QWidget *parent = nullptr);
    ~CustomFieldTableCellView() override;

    const std::optional<CustomFieldTableCellViewViewModel> &viewModel() const { return m_viewModel; }
    void setViewModel(const std::optional<CustomFieldTableCellViewViewModel> &viewModel);
    // The hosted editor's view, if any.
    QWidget *editorView() const { return m_editorView; }
    // Gives the editor's view back (hidden, without parent) and forgets the view model.
    void prepareForReuse();

private:
    std::optional<CustomFieldTableCellViewViewModel> m_viewModel;
    QPointer<QWidget> m_editorView;
};

// Two short lines under the middle of a 50 high row: the required fields above, the
// optional ones below.
class SeparatorTableCellView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 50;

    explicit SeparatorTableCellView(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(100, height); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
