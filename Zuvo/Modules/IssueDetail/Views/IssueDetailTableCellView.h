#pragma once

#include "Modules/IssueDetail/IssueDetailCellType.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// One row of the issue detail: a widget whose height follows its content at the width it
// is given. Rows that stand in a section share its look: a title band 50 high with the
// title in capitals (and an add button where the row has one), the content 30 from the
// sides, on the off-white background.
class IssueDetailTableCellView : public QWidget
{
    Q_OBJECT

public:
    explicit IssueDetailTableCellView(IssueDetailCellType type, QWidget *parent = nullptr);

    IssueDetailCellType cellType() const { return m_type; }
    // Forgets what the row built, so that the next configuration builds it afresh.
    virtual void prepareForReuse() {}

protected:
    // Makes the title band with the title (upper-cased) and, when given, a widget at its
    // right end; answers the layout under it, for the section's content.
    QVBoxLayout *makeSection(const QString &title, QWidget *trailing = nullptr);
    // An add button for the title band ("add-icon", 33 × 20).
    QToolButton *makeAddButton(const QString &objectName, const QString &toolTip);
    // A grey, italic text for an empty section.
    static QLabel *makePlaceholder(const QString &text, const QString &objectName);
    void setSectionBackground(bool isSection) { m_isSection = isSection; }
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyAppearance();

    IssueDetailCellType m_type;
    bool m_isSection = false;
    bool m_applying = false;
    QWidget *m_band = nullptr;
    QLabel *m_title = nullptr;
};
