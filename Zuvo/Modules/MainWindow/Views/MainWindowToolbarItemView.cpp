/*
 * Builds one toolbar item as a column, with the control on top and an optional small label below
 * it. The item becomes the control's parent, so the control is destroyed with it.
 */
#include "Modules/MainWindow/Views/MainWindowToolbarItemView.h"

#include "UI/Appearance.h"

#include <QLabel>
#include <QVBoxLayout>

MainWindowToolbarItemView::MainWindowToolbarItemView(
    const QString &identifier, QWidget *control, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    setObjectName(identifier);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    control->setParent(this);
    layout->addWidget(control, 0, Qt::AlignHCenter);
    // An empty label makes no QLabel at all: label() then returns an empty string and
    // setLabelVisible() has no effect.
    if (!label.isEmpty()) {
        m_label = new QLabel(label, this);
        m_label->setAlignment(Qt::AlignHCenter);
        m_label->setFont(Appearance::font(Appearance::FontFace::regular, 10));
        layout->addWidget(m_label, 0, Qt::AlignHCenter);
    }
}

QString MainWindowToolbarItemView::label() const
{
    return m_label ? m_label->text() : QString();
}

void MainWindowToolbarItemView::setLabelVisible(bool visible)
{
    if (m_label)
        m_label->setVisible(visible);
}
