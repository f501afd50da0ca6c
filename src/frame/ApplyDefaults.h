#pragma once
// The board's start-up defaults. They write the settings store and the board
// window, which the controls library (the cells, the scroller and their
// preparation in mdlN47_000) does not know, so they live with the frame.
class Form1;
class SettingsStore;

namespace BoardStart {

// The labels and their colours back at the table's defaults, the built-in
// panel on the board and the ticket-number header of scheme 0.
// Runs once, before the settings file.
void ApplyDefaults(SettingsStore& settings, Form1& board);

} // namespace BoardStart
