#pragma once

#include <QString>

#include <functional>

// What a presenter may ask of its view to tell the user something: an informational sheet
// on the view's window. View controllers implement it with AlertSheet::showAlert. The
// completion runs once the sheet is dismissed, and never when no sheet was shown (no
// window, or the window already shows a sheet).
class Alertable
{
public:
    virtual ~Alertable() = default;

    virtual void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) = 0;
};
