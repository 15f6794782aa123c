#pragma once

#include <QIcon>
#include <QString>

// A tab of the preferences window: its label in the window's toolbar (also its identifier)
// and its image there.
class Preferenceable
{
public:
    virtual ~Preferenceable() = default;

    virtual QString toolbarItemTitle() const = 0;
    virtual QIcon toolbarItemIcon() const = 0;
};
