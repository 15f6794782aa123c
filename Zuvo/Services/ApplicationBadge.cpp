#include "Services/ApplicationBadge.h"

ApplicationBadge &ApplicationBadge::shared()
{
    static ApplicationBadge badge;
    return badge;
}

void ApplicationBadge::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged(label);
}
