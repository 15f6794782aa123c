#pragma once

// The key presses of a list, by Qt key code: the delegate may take a key from the list
// (handlesKeyDown true), and hears of every key afterwards.
class TableViewKeyboardDelegate
{
public:
    virtual ~TableViewKeyboardDelegate() = default;

    virtual bool handlesKeyDown(int keyCode) = 0;
    virtual void didPressKey(int keyCode) = 0;
};
