#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

// The borderless search field of pick lists: a clear button at its end, and a placeholder
// with a font and colour of its own.
class NoVibrancySearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NoVibrancySearchField(QWidget *parent = nullptr);

    void setPlaceholder(const QString &text, const QFont &font, const QColor &color);
    QString placeholder() const { return m_placeholder; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholder;
    QFont m_placeholderFont;
    QColor m_placeholderColor;
};
