#pragma once

#include <QFrame>
#include <QStringList>

class QLineEdit;

// A field of tokens: the tokens show as chips in lines, followed by an editor for the
// next one. A comma or Return makes the typed text a token, and so does leaving the field.
// The keyboard reaches the chips: Left from the start of the editor, or Backspace there,
// selects the last chip; Left and Right move between chips; Backspace or Delete removes
// the selected one.
class TokenField : public QFrame
{
    Q_OBJECT

public:
    explicit TokenField(QWidget *parent = nullptr);

    QStringList tokens() const { return m_tokens; }
    void setTokens(const QStringList &tokens);
    // The tokens, then the typed text that is not a token yet (when there is some).
    QStringList objectValue() const;
    // objectValue joined by ", ".
    QString stringValue() const;
    QString editText() const;
    void setEditText(const QString &text);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // The selected chip, or -1.
    int selectedToken() const { return m_selected; }
    void setSelectedToken(int index);

    QLineEdit *editor() const { return m_editor; }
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
    bool m_editable = true;
};
