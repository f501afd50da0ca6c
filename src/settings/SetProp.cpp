#include "settings/SetProp.h"

#include "settings/AppearancePorts.h"
#include "settings/SettingsStore.h"

namespace {
quint32 Colour(const SettingsStore& s, Setting key)
{
    return static_cast<quint32>(s.Int(key));
}

// The backlight applied again: the lit one, ON2 when none is.
void ApplyBacklight(IPanelBacklight& panel)
{
    const int lit = panel.BacklightIndex();
    panel.Option4_Click(lit < 0 ? 2 : lit);
}
} // namespace

void SetProp(const SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel)
{
    // Labels shown or hidden; they are composed and coloured either way,
    //    so they are right when switched on again.
    board.SetLabelsVisible(settings.Int(Setting::ShowTicketLabels) != 0);
    // Ticket-number header.
    board.SetHeaderScheme(static_cast<short>(settings.Int(Setting::LabelScheme)),
        static_cast<short>(settings.Int(Setting::LabelZeroPrefix)));
    // Label colour of the current backlight, black when none is selected.
    const int lit = panel.BacklightIndex();
    board.SetLabelColor(
        lit >= 0 && lit < 3 ? Colour(settings, Settings::Command5[static_cast<size_t>(lit)]) : 0);
    // Cells, then the clock cells, in the same three colours.
    const quint32 back = Colour(settings, Setting::CellBackColour);
    const quint32 baseFore = Colour(settings, Setting::SegmentOffColour);
    const quint32 degitFore = Colour(settings, Setting::SegmentOnColour);
    board.SetCellColors(back, baseFore, degitFore);
    board.SetClockColors(back, baseFore, degitFore);
    // Scroller; an unselected font list passes -1, and only value 1 is bold.
    board.SetScrollerLook(Colour(settings, Setting::ScrollerBackColour),
        Colour(settings, Setting::StopNameColour), static_cast<qint16>(settings.Int(Setting::ScrollerFont)),
        settings.Int(Setting::StopNamesBold) == 1);
    // The backlight applied again.
    ApplyBacklight(panel);
}

void ApplyLoadedAppearance(
    const SettingsStore& settings, IBoardAppearance& board, IPanelBacklight& panel, IStoredPlugin& plugin)
{
    // The loaded picture choices and label colours take effect for the lit
    // backlight, the plug-in is adopted, and SetProp puts the rest on the board.
    ApplyBacklight(panel);
    plugin.AdoptStoredPlugin();
    SetProp(settings, board, panel);
}
