#pragma once
// Pushes the appearance settings into the board: labels, cells, clock cells,
// scroller and the backlight.
class IBoardAppearance;
class IPanelBacklight;
class SettingsStore;

void SetProp(const SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel);
