#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// The accessible of a PageTabButton: a page tab, selected while its button is checked,
// whose one action chooses it.
class PageTabButtonAccessible final : public QAccessibleWidget
{
public:
    explicit PageTabButtonAccessible(QAbstractButton *button);

    // Lets Qt make this accessible for every PageTabButton; once is enough.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QAbstractButton *button() const;
};
