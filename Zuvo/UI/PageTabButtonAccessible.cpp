/*
 * Gives Qt a factory that answers for PageTabButton, and the accessible it makes, which reads its
 * name and state from the button when asked and turns the press action into a click.
 */
#include "UI/PageTabButtonAccessible.h"

#include "UI/PageTabButton.h"

#include <QAbstractButton>

namespace {

QAccessibleInterface *makeAccessible(const QString &className, QObject *object)
{
    // Null leaves the object to Qt's other factories.
    auto *button = qobject_cast<PageTabButton *>(object);
    return button && className == QLatin1String("PageTabButton") ? new PageTabButtonAccessible(button)
                                                                 : nullptr;
}

} // namespace

PageTabButtonAccessible::PageTabButtonAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::PageTab)
{ }

void PageTabButtonAccessible::install()
{
    // Each button's constructor calls this; the flag lets just the first call register the
    // factory.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&makeAccessible);
}

QAbstractButton *PageTabButtonAccessible::button() const
{
    // Null once the widget is gone, so callers test it before use.
    return qobject_cast<QAbstractButton *>(object());
}

QString PageTabButtonAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // A name found by the base class wins; the button's caption stands in when there is none.
    if (text.isEmpty() && t == QAccessible::Name && button())
        text = button()->text();
    return text;
}

QAccessible::State PageTabButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = button() && button()->isChecked();
    return state;
}

QStringList PageTabButtonAccessible::actionNames() const
{
    return { pressAction() };
}

void PageTabButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && button() && button()->isEnabled())
        button()->click();
}
