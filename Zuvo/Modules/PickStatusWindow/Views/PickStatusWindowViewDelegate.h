#pragma once

// Hears of Escape in the status picker.
class PickStatusWindowViewDelegate
{
public:
    virtual ~PickStatusWindowViewDelegate() = default;

    virtual void cancel() = 0;
};
