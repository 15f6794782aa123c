/*
 * Gives a cleared field and an emptied date their own QVariant types, so neither is mistaken for
 * an empty text, and parses typed numbers strictly.
 */
#include "Modules/CustomFieldInput/CustomFieldInputValue.h"

#include <QLocale>

#include <cmath>

namespace CustomFieldInputValue {

QVariant cleared()
{
    return QVariant::fromValue(nullptr);
}

bool isCleared(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Nullptr;
}

QVariant emptyDate()
{
    return QVariant::fromValue(EmptyDate {});
}

bool isEmptyDate(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<EmptyDate>();
}

std::optional<double> number(const QString &text)
{
    QLocale c = QLocale::c();
    // Without this option "1,000" would pass as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace CustomFieldInputValue
