/*
 * Lays out the picker's question and its answers in one column and paints the background behind
 * them. The constructor places only the title; the buttons come later through addStatusButtons,
 * which stores each status's id on its button, and tagOf reads that id back. The view connects no
 * clicks itself: its holder reaches the buttons through statusButtons().
 */
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"

#include "Model/Status.h"
#include "UI/Appearance.h"
#include "UI/SiteText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const tagProperty = "statusId";

} // namespace

PickStatusWindowView::PickStatusWindowView(QWidget *parent)
    : QWidget(parent)
    , m_pickStatusTitleTextField(new QLabel(this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("PickStatusWindowView"));
    m_layout->setContentsMargins(margin, margin, margin, margin);
    // Zero, because addStatusButtons puts its own 10 before each button; three statuses add 3 *
    // (10 + 32) = 126 to the height.
    m_layout->setSpacing(0);

    m_pickStatusTitleTextField->setObjectName(
        QStringLiteral("PickStatusWindowView.pickStatusTitleTextField"));
    m_pickStatusTitleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 15));
    m_pickStatusTitleTextField->setAlignment(Qt::AlignCenter);
    m_pickStatusTitleTextField->setWordWrap(true);
    m_pickStatusTitleTextField->setTextFormat(Qt::PlainText);
    m_pickStatusTitleTextField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPalette title = m_pickStatusTitleTextField->palette();
    title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textPrimary, palette()));
    m_pickStatusTitleTextField->setPalette(title);
    m_layout->addWidget(m_pickStatusTitleTextField);
}

void PickStatusWindowView::addStatusButtons(const QList<Status *> &statuses)
{
    // Appends to the buttons already there, so a second call would show both lists. A null status
    // still gets a button, tagged 0.
    for (Status *status : statuses) {
        auto *button = new QPushButton(SiteText::title(status ? status->name() : QString()), this);
        button->setFont(Appearance::font(Appearance::FontFace::regular, 13));
        button->setFixedHeight(buttonHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Return and Enter press the button that has the focus, as Space does.
        button->setAutoDefault(true);
        button->setProperty(tagProperty, status ? status->id() : qint64(0));
        m_layout->addSpacing(buttonSpacing);
        m_layout->addWidget(button);
        m_statusButtons.append(button);
    }
}

qint64 PickStatusWindowView::tagOf(const QPushButton *button)
{
    // Also 0 for no button or one without the property, so 0 does not prove a status.
    return button ? button->property(tagProperty).toLongLong() : 0;
}

void PickStatusWindowView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Handled even when nobody is left to hear it.
        if (delegate)
            delegate->cancel();
        // Accepted, so the key does not travel on to the parent dialog, which would reject itself
        // on Escape.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PickStatusWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Color::offWhite, palette()));
}
