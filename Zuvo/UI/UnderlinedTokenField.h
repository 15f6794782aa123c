#pragma once

#include "UI/TokenField.h"

#include <QColor>

// A token field that can stay read-only until clicked, reports Escape
// (underlinedTokenFieldDidCancel) after its own handling of it, and has one of two looks: a
// rounded border, or a line along its bottom edge.
class UnderlinedTokenField : public TokenField
{
    Q_OBJECT

public:
    enum class Style { roundedCorner, bottomBorder };

    explicit UnderlinedTokenField(QWidget *parent = nullptr);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    // The click count that makes a read-only field editable; 0 means any click.
    int numberOfClicksToEdit = 0;

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

signals:
    void underlinedTokenFieldDidCancel(UnderlinedTokenField *tokenField);

protected:
    bool editorKeyPressed(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintFrame(QPainter &painter) override;

private:
    void clicked(int clickCount);

    bool m_userInteractionEnabled = true;
    Style m_style = Style::roundedCorner;
    QColor m_borderColor = Qt::black;
    qreal m_cornerRadius = 0;
};
