#pragma once

// A child module that can stand in a container window: it says whether closing would lose
// what the user entered, and hears once that the window closes.
class Containerable
{
public:
    virtual ~Containerable() = default;

    virtual bool hasUnsavedChanges() const = 0;
    virtual void containerWillClose() = 0;
};
