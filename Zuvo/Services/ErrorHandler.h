#pragma once

class ZuvoDataKitError;

// What a presenter may ask of its view to show a failure: the warning sheet of the error on
// the view's window. View controllers implement it with AlertSheet::showError.
class ErrorHandler
{
public:
    virtual ~ErrorHandler() = default;

    virtual void handle(const ZuvoDataKitError &error) = 0;
};
