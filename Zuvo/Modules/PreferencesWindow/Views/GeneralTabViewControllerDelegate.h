#pragma once

// Told by the General tab after it has written a switched setting.
class GeneralTabViewControllerDelegate
{
public:
    virtual ~GeneralTabViewControllerDelegate() = default;

    virtual void generalTabDidToggleAutoSync(bool isEnabled) = 0;
    virtual void generalTabDidToggleTimeTracking(bool isEnabled) = 0;
};
