#pragma once

#include <QColor>
#include <QList>
#include <QPushButton>

// A button with a round badge in its top right corner that holds a short text, filled
// with a vertical gradient. An empty badge text draws the plain button.
class BadgeButton : public QPushButton
{
    Q_OBJECT

public:
    explicit BadgeButton(QWidget *parent = nullptr);

    QString badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value);

    // The gradient of the badge, top to bottom.
    QList<QColor> backgroundColors{QColor(255, 83, 109), QColor(255, 29, 63)};

    // The badge's square in a button of `bounds`, for a text measuring `textSize` of
    // `length` characters: 1.3 times the larger side for one character, 1.5 for more.
    static QRectF badgeRect(const QRectF &bounds, const QSizeF &textSize, qsizetype length);
    static QFont badgeFont(const QFont &base);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_badgeValue;
};
