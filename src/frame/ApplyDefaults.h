#pragma once
class Form1;
class SettingsStore;

namespace mdlN47_000 {

// Start-up values for the few settings whose designed values are not wanted,
// and the built-in panel on the board. Runs once, before the settings file.
void ApplyDefaults(SettingsStore& settings, Form1& board);

} // namespace mdlN47_000
