#pragma once
// Pushes the appearance settings into the board: labels, cells, clock cells,
// scroller and the backlight.
class IBoardAppearance;
class IPanelBacklight;
class IStoredPlugin;
class SettingsStore;

void SetProp(const SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel);

// The appearance of a settings file just loaded into the store: the lit
// backlight's pictures and label colours, the stored ticket plug-in, then
// SetProp.
void ApplyLoadedAppearance(
    const SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel, IStoredPlugin& plugin);
