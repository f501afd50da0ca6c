#pragma once
// Typed keys of the user settings. The order is the settings file's field
// order (blocks A to F), so the table in SettingsStore.cpp can be checked
// against it row by row.
#include <array>

enum class Setting : int {
    // A: folders
    FareFolder,
    AnnouncementFolder,
    // B: ticket-number labels and panel pictures
    ShowTicketLabels,
    LabelColourOff,
    LabelColourOn1,
    LabelColourOn2,
    LabelScheme,
    LabelZeroPrefix,
    PanelsBuiltIn,
    PanelsPerState,
    PanelOffBuiltIn,
    PanelOffUser,
    PanelOn1BuiltIn,
    PanelOn1User,
    PanelOn2BuiltIn,
    PanelOn2User,
    PanelOffFile,
    PanelOn1File,
    PanelOn2File,
    // C: cell colours and information digits
    CellBackColour,
    SegmentOffColour,
    SegmentOnColour,
    ShowStopOrder,
    StopOrderCell,
    StopOrderFromZero,
    ShowTicketNumber,
    TicketNumberCell,
    ShowRouteNumber,
    RouteNumberCell,
    ShowDataColumn,
    DataColumn,
    DataColumnCell,
    // D: stop-name scroller
    ScrollerBackColour,
    StopNameColour,
    ScrollerFont,
    StopNamesBold,
    // E: sounds
    SoundRouteSet,
    SoundReset,
    StepSoundAlways,
    StepSoundByColumn,
    StepSoundSync,
    StepSoundAsync,
    SoundStep,
    StepSoundColumn,
    SoundStepValue1,
    SoundStepValue2,
    SoundStepValue3,
    AnnouncementSoundAlways,
    AnnouncementSoundByFlag,
    AnnouncementSoundSync,
    AnnouncementSoundAsync,
    SoundBeforeAnnouncement,
    SoundAnnouncementFlag1,
    SoundAnnouncementFlag2,
    SoundAnnouncementFlag3,
    // F: ticket preview
    UseTicketPreview,
    TicketPlugin,
    PrintDateSystem,
    PrintDateHeld,
    PrintDateFixed,
    FixedPrintDate,

    Count
};

constexpr int kSettingCount = static_cast<int>(Setting::Count);

// The control arrays, indexed as the dialog's controls.
namespace Settings {
constexpr std::array<Setting, 2> Text2 { Setting::FareFolder, Setting::AnnouncementFolder };
constexpr std::array<Setting, 3> Command5 { Setting::LabelColourOff, Setting::LabelColourOn1,
    Setting::LabelColourOn2 };
constexpr std::array<Setting, 3> Command8 { Setting::CellBackColour, Setting::SegmentOffColour,
    Setting::SegmentOnColour };
constexpr std::array<Setting, 2> Command9 { Setting::ScrollerBackColour, Setting::StopNameColour };
constexpr std::array<Setting, 3> txtSelectPanel { Setting::PanelOffFile, Setting::PanelOn1File,
    Setting::PanelOn2File };
constexpr std::array<Setting, 5> Check3 { Setting::ShowStopOrder, Setting::ShowTicketNumber,
    Setting::ShowRouteNumber, Setting::ShowDataColumn, Setting::StopOrderFromZero };
constexpr std::array<Setting, 5> Combo4 { Setting::StopOrderCell, Setting::TicketNumberCell,
    Setting::RouteNumberCell, Setting::DataColumnCell, Setting::DataColumn };
constexpr std::array<Setting, 8> Option3 { Setting::PanelsBuiltIn, Setting::PanelsPerState,
    Setting::PanelOn1User, Setting::PanelOn1BuiltIn, Setting::PanelOn2BuiltIn, Setting::PanelOn2User,
    Setting::PanelOffUser, Setting::PanelOffBuiltIn };
constexpr std::array<Setting, 4> Option2 { Setting::StepSoundAlways, Setting::StepSoundByColumn,
    Setting::AnnouncementSoundAlways, Setting::AnnouncementSoundByFlag };
constexpr std::array<Setting, 2> Option6 { Setting::StepSoundSync, Setting::StepSoundAsync };
constexpr std::array<Setting, 2> Option7 { Setting::AnnouncementSoundSync, Setting::AnnouncementSoundAsync };
constexpr std::array<Setting, 3> Option4 { Setting::PrintDateSystem, Setting::PrintDateHeld,
    Setting::PrintDateFixed };
// Sound entries 0, 1, 3 ... 10; there is no entry 2 (Count marks the gap).
constexpr std::array<Setting, 11> txtSelectSound { Setting::SoundRouteSet, Setting::SoundReset,
    Setting::Count, Setting::SoundBeforeAnnouncement, Setting::SoundAnnouncementFlag1,
    Setting::SoundAnnouncementFlag2, Setting::SoundAnnouncementFlag3, Setting::SoundStep,
    Setting::SoundStepValue1, Setting::SoundStepValue2, Setting::SoundStepValue3 };
// The sound entries by their labels in the options dialog.
namespace SoundEntry {
constexpr int kRouteSetting = 0; // "系統設定時のサウンド：": reset buttons, section lists
constexpr int kReset = 1; // "リセット時のサウンド：": keypad keys, route-digit lists
constexpr int kBeforeAnnouncement = 3; // the fixed one; + 1 ... 3 by the deciding column's value
constexpr int kStep = 7; // the fixed one; + 1 ... 3 by the deciding column's value
} // namespace SoundEntry
} // namespace Settings
