#pragma once

#include "UI/TokenFieldDelegate.h"
#include "UI/WeakDelegate.h"

#include <QColor>
#include <QFrame>
#include <QStringList>

class QLineEdit;

// A field of tokens: the tokens show as chips in lines, followed by an editor for the
// next one. A comma or Return makes the typed text a token, and so does leaving the field;
// the delegate may keep some of them out. The keyboard reaches the chips: Left from the
// start of the editor, or Backspace there, selects the last chip; Left and Right move
// between chips; Backspace or Delete removes the selected one. In the plain-text style the
// field is one line of text, commas included, and its text is its one token.
class TokenField : public QFrame
{
    Q_OBJECT

public:
    enum class TokenStyle { rounded, plainText };

    explicit TokenField(QWidget *parent = nullptr);

    WeakDelegate<TokenFieldDelegate> tokenDelegate;

    QStringList tokens() const { return m_tokens; }
    void setTokens(const QStringList &tokens);
    // The tokens, then the typed text that is not a token yet (when there is some).
    QStringList objectValue() const;
    // objectValue joined by ", ".
    QString stringValue() const;
    // Tokens split at the commas (the whole text in the plain-text style), nothing typed.
    void setStringValue(const QString &text);
    QString editText() const;
    void setEditText(const QString &text);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    TokenStyle tokenStyle() const { return m_tokenStyle; }
    // The tokens and the text typed stay, as chips or as text.
    void setTokenStyle(TokenStyle style);
    // Shown while the field holds nothing.
    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString &text);
    // The colour of the text and of the chips' text; invalid: the palette's.
    void setTextColor(const QColor &color);
    QColor textColor() const;
    // Without a bezel the field draws no frame around its chips.
    bool isBezeled() const { return m_bezeled; }
    void setBezeled(bool bezeled);

    // The selected chip, or -1.
    int selectedToken() const { return m_selected; }
    void setSelectedToken(int index);

    QLineEdit *editor() const { return m_editor; }
    // What a screen reader hears of the field and of its editor, which takes the focus: the
    // name (the words of its visible label) and a description, after which come the chips,
    // since they are only painted.
    void setAccessibleTexts(const QString &name, const QString &description);
    // How far below the field's top the text of its first line begins, so that a label
    // beside the field can stand level with it.
    static int firstLineTextTop();
    // Where the chip lies in the field.
    QRect tokenRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tokensChanged(const QStringList &tokens);
    // The editor took the focus; the text (tokens or typed) changed; the editor lost it.
    void editingBegan();
    void textChanged();
    void editingEnded();

protected:
    // A key pressed in the editor, before the field's own handling; true consumes it.
    virtual bool editorKeyPressed(QKeyEvent *event);
    // The frame around the chips; by default the style's line-edit panel.
    virtual void paintFrame(QPainter &painter);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout;

    Layout layoutFor(int width) const;
    void relayout();
    bool handleTokenKey(const QKeyEvent *event);
    void tokenizeAt(bool everything);
    void removeToken(int index);
    QSize chipSize(const QString &token) const;

    QStringList m_tokens;
    QLineEdit *m_editor = nullptr;
    QList<QRect> m_chipRects;
    int m_selected = -1;
    void applyTextColor();
    void updatePlaceholder();
    void updateAccessibleDescription();

    bool m_editable = true;
    TokenStyle m_tokenStyle = TokenStyle::rounded;
    QString m_placeholder;
    QString m_accessibleDescription;
    QColor m_textColor;
    bool m_bezeled = true;
};
