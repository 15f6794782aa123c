/*
 * Draws the application's mark with the unread badge on it and keeps a tray icon in step with the
 * shared ApplicationBadge, whose count changes trigger a redraw of icon and tooltip. Clicks on the
 * icon or on a notification go to handlers that may be set later or not at all. Without a system
 * tray no tray icon is created, and updates and notifications do nothing.
 */
#include "App/TrayIcon.h"

#include "Services/ApplicationBadge.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace {

// The program's own mark: a blue rounded square with a white check of three cards.
QPixmap applicationPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark is laid out on a 32-unit grid and scaled: at side 16 a unit is half a pixel, so the
    // square is 15 pixels wide.
    const qreal unit = side / 32.0;
    QPainterPath square;
    square.addRoundedRect(QRectF(1 * unit, 1 * unit, 30 * unit, 30 * unit), 7 * unit, 7 * unit);
    painter.fillPath(square, QColor(36, 136, 245));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int column = 0; column < 3; ++column) {
        // The columns are 12, 16 and 8 units high and start at x = 6, 13.5 and 21.
        const qreal height = (column == 1 ? 16 : column == 0 ? 12 : 8) * unit;
        painter.drawRoundedRect(QRectF((6 + column * 7.5) * unit, 8 * unit, 5 * unit, height), 1.5 * unit, 1.5 * unit);
    }
    return pixmap;
}

} // namespace

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
{
    // m_tray stays null from here on, which the other methods check before using it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && m_activated)
            m_activated();
    });
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_notificationClicked && !m_lastNotification.isEmpty())
            m_notificationClicked(m_lastNotification);
    });
    connect(&ApplicationBadge::shared(), &ApplicationBadge::countChanged, this, &TrayIcon::update);
    // The icon has to be set before show(), as Qt has nothing to display without one.
    update();
    m_tray->show();
}

TrayIcon::~TrayIcon() = default;

QIcon TrayIcon::badgedIcon(const QString &badge)
{
    QIcon icon;
    // Each size is painted anew rather than scaled, so the badge text can keep a readable minimum
    // size.
    for (const int side : {16, 22, 32, 48, 64}) {
        QPixmap pixmap = applicationPixmap(side);
        if (!badge.isEmpty()) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // Two or more characters get a wider disc: at side 32 about 19.8 pixels instead of 16.
            const qreal diameter = side * (badge.size() > 1 ? 0.62 : 0.5);
            const QRectF disc(side - diameter, 0, diameter, diameter);
            QLinearGradient gradient(disc.topLeft(), disc.bottomLeft());
            gradient.setColorAt(0, QColor(255, 83, 109));
            gradient.setColorAt(1, QColor(255, 29, 63));
            QPainterPath circle;
            circle.addEllipse(disc);
            painter.fillPath(circle, gradient);
            QFont font = Appearance::font(Appearance::FontFace::semibold, 10);
            // At side 16 a single character would get int(8 * 0.66) = 5 pixels, which is raised to
            // 6.
            font.setPixelSize(std::max(6, int(diameter * (badge.size() > 1 ? 0.5 : 0.66))));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(disc, Qt::AlignCenter, badge);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString TrayIcon::toolTip(qint64 unreadCount)
{
    if (unreadCount < 1)
        return QStringLiteral("Zuvo");
    if (unreadCount == 1) {
        //% "Zuvo: 1 unread event"
        return DataKitStrings::localized(QT_TRID_NOOP("TrayIcon_unread_event"), "Zuvo: 1 unread event");
    }
    //% "Zuvo: %1 unread events"
    return DataKitStrings::localized(QT_TRID_NOOP("TrayIcon_unread_events"), "Zuvo: %1 unread events")
        .arg(unreadCount);
}

void TrayIcon::update()
{
    if (!m_tray)
        return;
    const ApplicationBadge &badge = ApplicationBadge::shared();
    m_tray->setIcon(badgedIcon(badge.label()));
    m_tray->setToolTip(toolTip(badge.count()));
}

void TrayIcon::showNotification(const UserNotification &notification)
{
    if (!m_tray || !m_tray->supportsMessages())
        return;
    // messageClicked does not say which message was clicked, so the identifier is kept here; a
    // newer notification replaces it.
    m_lastNotification = notification.identifier;
    QStringList lines;
    if (notification.subtitle && !notification.subtitle->isEmpty())
        lines.append(*notification.subtitle);
    if (!notification.informativeText.isEmpty())
        lines.append(notification.informativeText);
    m_tray->showMessage(notification.title.value_or(QStringLiteral("Zuvo")), lines.join(u'\n'));
}

bool TrayIcon::isShown() const
{
    return m_tray && m_tray->isVisible();
}

QIcon TrayIcon::icon() const
{
    // Painted afresh instead of read from m_tray, so it also works where there is no tray.
    return badgedIcon(ApplicationBadge::shared().label());
}
