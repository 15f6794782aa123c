#include "Support/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString &name, QObject *object)
{
    emit notificationPosted(name, object);
}
