#pragma once

class Settings;

// Registers the defaults of the user's settings, the two global shortcuts and the
// product's addresses; writes the Markdown setting once, the first time, with the given
// value (later launches keep what is stored, whatever they pass). Called once per launch
// before anything reads a setting.
void registerDefaultSettings(Settings &settings, bool markdownDefault);
