#pragma once

#include "UI/TextViewMentionDelegate.h"
#include "UI/WeakDelegate.h"

#include <QList>
#include <QTextEdit>

#include <optional>

// One key of a submit or cancel list: the key, and the modifiers that must be held,
// exactly. An entry without modifiers never matches.
struct KeyEntry
{
    int key = 0;
    std::optional<Qt::KeyboardModifiers> modifiers;
};

// The key with no modifier held.
inline constexpr Qt::KeyboardModifiers noModifierFlags = Qt::NoModifier;

// The multi-line plain-text view of every free-text field. Beside what a text edit does it
// can let clicks fall through, turn editable after a number of clicks, report submit and
// cancel keys, size itself to its text, and help the user mention people: while a mention
// ("@name" or "[~name]") is typed at the cursor its delegate is asked to search, and the
// chosen user is written in as "[~name]". A view that grows with its text inside a scroll area
// has that area keep its cursor in sight. Positions are UTF-16 units of the text.
class TextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);

    // False lets every click reach the widget behind.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    // The click count that turns a read-only view editable; 0 never does.
    int numberOfClicksToEdit = 0;
    // The longest text typing or pasting may leave; a paste is cut to the room left.
    std::optional<qsizetype> characterLimit;
    std::optional<QList<KeyEntry>> keycodesToSubmitEditing;
    std::optional<QList<KeyEntry>> keycodesToCancelEditing;
    // What counts as a mention being typed.
    QString mentionRegexPattern = defaultMentionPattern();
    WeakDelegate<TextViewMentionDelegate> mentionDelegate;

    static QString defaultMentionPattern();

    // Replaces the mention just before the cursor with "[~name]" and puts the cursor after it.
    void insertMention(const QString &name);
    // Where the range of the text lies in the view, to place a list near the cursor.
    QRect boundingRect(qsizetype location, qsizetype length) const;

    bool isEditable() const { return !isReadOnly(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A click series of numberOfClicksToEdit made the view editable.
    void textViewDidBeginEditing(TextView *textView);
    // A key of the submit list, or of the cancel list, was pressed; ending the edit is the
    // receiver's work.
    void textViewDidSubmit(TextView *textView);
    void textViewDidCancel(TextView *textView);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void postRevealCursor();
    void revealCursorInScrollArea();
    void countClick(const QMouseEvent *event, bool isDoubleClick);
    void beginEditingIfClicked();
    bool handleMentionCommand(const QKeyEvent *event);
    void textDidChange(int position);
    void searchMention(const QString &candidate, qsizetype position, bool isDeletion);
    qsizetype roomLeft() const;

    bool m_userInteractionEnabled = true;
    // The last height measured for a width, with what it was measured of: layouts ask
    // again and again while nothing changed.
    struct MeasuredHeight
    {
        int width = -1;
        int revision = -1;
        QString font;
        qreal documentMargin = 0;
        QString styleSheet;
        int height = 0;
    };
    mutable MeasuredHeight m_measured;
    bool m_settingText = false;
    bool m_revealPosted = false;
    QString m_lastText;
    int m_clickCount = 0;
    quint64 m_lastClickTime = 0;
};
