#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"

#include <QString>

#include <memory>

class PreferencesWindowController;
class Settings;

// Builds the preferences module: the window controller (its window is made when first
// needed), the presenter, the interactor and the two data managers, linked to each other.
class PreferencesWindowWireframe final : public PreferencesWindowWireframeProtocol
{
public:
    // The tabs read and write `settings`; the Advanced tab empties `cacheFolder` (by default
    // the application's cache folder).
    static std::unique_ptr<PreferencesWindowController> createModule(Settings &settings, const QString &cacheFolder = {});
};
