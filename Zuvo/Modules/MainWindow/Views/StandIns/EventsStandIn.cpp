/*
 * Builds a fixed panel with a title and an empty-state text, hands that widget out as the view
 * controller, and answers a request to update the unread count with zero.
 */
#include "Modules/MainWindow/Views/StandIns/EventsStandIn.h"

#include "Modules/Events/EventsPresenterDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QVBoxLayout>

EventsStandIn::EventsStandIn()
{
    using DataKitStrings::localized;
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("EventsView"));
    view->setMinimumWidth(300);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 12, 16, 12);
    //% "Activity"
    auto *title = new QLabel(localized(QT_TRID_NOOP("EventsView_title"), "Activity"), view);
    title->setFont(Appearance::font(Appearance::FontFace::semibold, 15));
    layout->addWidget(title);
    //% "No activity yet"
    auto *empty = new QLabel(localized(QT_TRID_NOOP("EventsView_empty"), "No activity yet"), view);
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    QPalette palette = empty->palette();
    palette.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    empty->setPalette(palette);
    // The stretch of 1 gives this label the height the title leaves, so its text is centred in the
    // rest of the panel.
    layout->addWidget(empty, 1);
    m_view = view;
}

EventsStandIn::~EventsStandIn()
{
    // The view was made without a parent, so it is deleted here.
    delete m_view.data();
}

QObject *EventsStandIn::viewController() const
{
    return m_view;
}

void EventsStandIn::updateUnreadCount()
{
    // The delegate is held only for the call; once it is gone, nothing is reported.
    if (const auto delegate = m_delegate.lock())
        delegate->eventsUnreadCountDidChange(0);
}
