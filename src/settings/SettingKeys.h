#pragma once
// Typed keys of the user settings. The order is the settings file's field
// order (blocks A to F), so the table in SettingsStore.cpp can be checked
// against it row by row.
#include <array>

enum class Setting : int {
    // A: folders
    Text2_0,
    Text2_1,
    // B: ticket-number labels and panel pictures
    Check1,
    Command5_0,
    Command5_1,
    Command5_2,
    Combo2,
    Check2,
    Option3_0,
    Option3_1,
    Option3_7,
    Option3_6,
    Option3_3,
    Option3_2,
    Option3_4,
    Option3_5,
    txtSelectPanel_0,
    txtSelectPanel_1,
    txtSelectPanel_2,
    // C: cell colours and information digits
    Command8_0,
    Command8_1,
    Command8_2,
    Check3_0,
    Combo4_0,
    Check3_4,
    Check3_1,
    Combo4_1,
    Check3_2,
    Combo4_2,
    Check3_3,
    Combo4_4,
    Combo4_3,
    // D: stop-name scroller
    Command9_0,
    Command9_1,
    Combo3,
    Check4,
    // E: sounds
    txtSelectSound_0,
    txtSelectSound_1,
    Option2_0,
    Option2_1,
    Option6_0,
    Option6_1,
    txtSelectSound_7,
    Combo1,
    txtSelectSound_8,
    txtSelectSound_9,
    txtSelectSound_10,
    Option2_2,
    Option2_3,
    Option7_0,
    Option7_1,
    txtSelectSound_3,
    txtSelectSound_4,
    txtSelectSound_5,
    txtSelectSound_6,
    // F: ticket preview
    chkUseSeiriPrev,
    txtSeiriPlgDir,
    Option4_0,
    Option4_1,
    Option4_2,
    Label10,

    Count
};

constexpr int kSettingCount = static_cast<int>(Setting::Count);

// The control arrays, indexed as the dialog's controls.
namespace Settings {
constexpr std::array<Setting, 2> Text2 { Setting::Text2_0, Setting::Text2_1 };
constexpr std::array<Setting, 3> Command5 { Setting::Command5_0, Setting::Command5_1, Setting::Command5_2 };
constexpr std::array<Setting, 3> Command8 { Setting::Command8_0, Setting::Command8_1, Setting::Command8_2 };
constexpr std::array<Setting, 2> Command9 { Setting::Command9_0, Setting::Command9_1 };
constexpr std::array<Setting, 3> txtSelectPanel { Setting::txtSelectPanel_0, Setting::txtSelectPanel_1,
    Setting::txtSelectPanel_2 };
constexpr std::array<Setting, 5> Check3 { Setting::Check3_0, Setting::Check3_1, Setting::Check3_2,
    Setting::Check3_3, Setting::Check3_4 };
constexpr std::array<Setting, 5> Combo4 { Setting::Combo4_0, Setting::Combo4_1, Setting::Combo4_2,
    Setting::Combo4_3, Setting::Combo4_4 };
constexpr std::array<Setting, 8> Option3 { Setting::Option3_0, Setting::Option3_1, Setting::Option3_2,
    Setting::Option3_3, Setting::Option3_4, Setting::Option3_5, Setting::Option3_6, Setting::Option3_7 };
constexpr std::array<Setting, 4> Option2 { Setting::Option2_0, Setting::Option2_1, Setting::Option2_2,
    Setting::Option2_3 };
constexpr std::array<Setting, 2> Option6 { Setting::Option6_0, Setting::Option6_1 };
constexpr std::array<Setting, 2> Option7 { Setting::Option7_0, Setting::Option7_1 };
constexpr std::array<Setting, 3> Option4 { Setting::Option4_0, Setting::Option4_1, Setting::Option4_2 };
// Sound entries 0, 1, 3 ... 10; there is no entry 2 (Count marks the gap).
constexpr std::array<Setting, 11> txtSelectSound { Setting::txtSelectSound_0, Setting::txtSelectSound_1,
    Setting::Count, Setting::txtSelectSound_3, Setting::txtSelectSound_4, Setting::txtSelectSound_5,
    Setting::txtSelectSound_6, Setting::txtSelectSound_7, Setting::txtSelectSound_8,
    Setting::txtSelectSound_9, Setting::txtSelectSound_10 };
// The sound entries by their labels in the options dialog.
namespace SoundEntry {
constexpr int kRouteSetting = 0; // "系統設定時のサウンド：": reset buttons, section lists
constexpr int kReset = 1; // "リセット時のサウンド：": keypad keys, route-digit lists
constexpr int kBeforeAnnouncement = 3; // the fixed one; + 1 ... 3 by the deciding column's value
constexpr int kStep = 7; // the fixed one; + 1 ... 3 by the deciding column's value
} // namespace SoundEntry
} // namespace Settings
