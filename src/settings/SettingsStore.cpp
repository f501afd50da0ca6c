/*
 * Describes each user setting in a compile-time table and keeps the current values in an array
 * indexed by the same key. The static asserts tie the rows to the enum, and the first use expands
 * them into definitions with block letter and place. Writes are converted by the setting's kind
 * and end in Assign, which stores the value and announces a real change. Reads and writes check
 * the key first, so a key out of range reads as empty or 0 and writes nothing.
 */
#include "settings/SettingsStore.h"

#include <QHash>

namespace {

// Plain constants, unlike SettingDef with its QString and QVariant, so the static asserts below
// can check the rows while compiling. def is not used for Text rows.
struct Row {
    Setting key;
    const char* name;
    SettingKind kind;
    int def;
    const char* group;
};

constexpr SettingKind T = SettingKind::Text;
constexpr SettingKind C = SettingKind::Check;
constexpr SettingKind R = SettingKind::Radio;
constexpr SettingKind L = SettingKind::List;
constexpr SettingKind K = SettingKind::Colour;

// One row per setting, in settings-file order; a block letter starts each block.
struct BlockStart {
    Setting first;
    char block;
};
// The key at which each block begins; the rows up to the next entry inherit the letter. A setting
// added in front of a block's first key needs this list changed too.
constexpr BlockStart kBlocks[] = {
    { Setting::FareFolder, 'A' },
    { Setting::ShowTicketLabels, 'B' },
    { Setting::CellBackColour, 'C' },
    { Setting::ScrollerBackColour, 'D' },
    { Setting::SoundRouteSet, 'E' },
    { Setting::UseTicketPreview, 'F' },
};

// mdlIniIo writes and reads its fields by walking these rows, so a moved, added or removed row
// changes the file layout. Exactly one member of each radio group defaults to -1. Colours have red
// in the low byte: 0x72D2F8 is red F8, green D2, blue 72.
constexpr Row kRows[] = {
    { Setting::FareFolder, "Text2(0)", T, 0, "" },
    { Setting::AnnouncementFolder, "Text2(1)", T, 0, "" },
    { Setting::ShowTicketLabels, "Check1", C, 1, "" },
    { Setting::LabelColourOff, "Command5(0)", K, 0xFFFFFF, "" },
    { Setting::LabelColourOn1, "Command5(1)", K, 0xC0FFC0, "" },
    { Setting::LabelColourOn2, "Command5(2)", K, 0x80C0FF, "" },
    { Setting::LabelScheme, "Combo2", L, 0, "" },
    { Setting::LabelZeroPrefix, "Check2", C, 0, "" },
    { Setting::PanelsBuiltIn, "Option3(0)", R, -1, "panel" },
    { Setting::PanelsPerState, "Option3(1)", R, 0, "panel" },
    { Setting::PanelOffBuiltIn, "Option3(7)", R, -1, "panelOff" },
    { Setting::PanelOffUser, "Option3(6)", R, 0, "panelOff" },
    { Setting::PanelOn1BuiltIn, "Option3(3)", R, -1, "panelOn1" },
    { Setting::PanelOn1User, "Option3(2)", R, 0, "panelOn1" },
    { Setting::PanelOn2BuiltIn, "Option3(4)", R, -1, "panelOn2" },
    { Setting::PanelOn2User, "Option3(5)", R, 0, "panelOn2" },
    { Setting::PanelOffFile, "txtSelectPanel(0)", T, 0, "" },
    { Setting::PanelOn1File, "txtSelectPanel(1)", T, 0, "" },
    { Setting::PanelOn2File, "txtSelectPanel(2)", T, 0, "" },
    { Setting::CellBackColour, "Command8(0)", K, 0x808080, "" },
    { Setting::SegmentOffColour, "Command8(1)", K, 0x969696, "" },
    { Setting::SegmentOnColour, "Command8(2)", K, 0x72D2F8, "" },
    { Setting::ShowStopOrder, "Check3(0)", C, 0, "" },
    { Setting::StopOrderCell, "Combo4(0)", L, 0, "" },
    { Setting::StopOrderFromZero, "Check3(4)", C, 0, "" },
    { Setting::ShowTicketNumber, "Check3(1)", C, 0, "" },
    { Setting::TicketNumberCell, "Combo4(1)", L, 0, "" },
    { Setting::ShowRouteNumber, "Check3(2)", C, 0, "" },
    { Setting::RouteNumberCell, "Combo4(2)", L, 0, "" },
    { Setting::ShowDataColumn, "Check3(3)", C, 0, "" },
    { Setting::DataColumn, "Combo4(4)", L, 0, "" },
    { Setting::DataColumnCell, "Combo4(3)", L, 0, "" },
    { Setting::ScrollerBackColour, "Command9(0)", K, 0x808080, "" },
    { Setting::StopNameColour, "Command9(1)", K, 0x00FFFF, "" },
    { Setting::ScrollerFont, "Combo3", L, -1, "" },
    { Setting::StopNamesBold, "Check4", C, 0, "" },
    { Setting::SoundRouteSet, "txtSelectSound(0)", T, 0, "" },
    { Setting::SoundReset, "txtSelectSound(1)", T, 0, "" },
    { Setting::StepSoundAlways, "Option2(0)", R, -1, "stepSound" },
    { Setting::StepSoundByColumn, "Option2(1)", R, 0, "stepSound" },
    { Setting::StepSoundSync, "Option6(0)", R, 0, "stepSync" },
    { Setting::StepSoundAsync, "Option6(1)", R, -1, "stepSync" },
    { Setting::SoundStep, "txtSelectSound(7)", T, 0, "" },
    { Setting::StepSoundColumn, "Combo1", L, 0, "" },
    { Setting::SoundStepValue1, "txtSelectSound(8)", T, 0, "" },
    { Setting::SoundStepValue2, "txtSelectSound(9)", T, 0, "" },
    { Setting::SoundStepValue3, "txtSelectSound(10)", T, 0, "" },
    { Setting::AnnouncementSoundAlways, "Option2(2)", R, -1, "tapeSound" },
    { Setting::AnnouncementSoundByFlag, "Option2(3)", R, 0, "tapeSound" },
    { Setting::AnnouncementSoundSync, "Option7(0)", R, -1, "tapeSync" },
    { Setting::AnnouncementSoundAsync, "Option7(1)", R, 0, "tapeSync" },
    { Setting::SoundBeforeAnnouncement, "txtSelectSound(3)", T, 0, "" },
    { Setting::SoundAnnouncementFlag1, "txtSelectSound(4)", T, 0, "" },
    { Setting::SoundAnnouncementFlag2, "txtSelectSound(5)", T, 0, "" },
    { Setting::SoundAnnouncementFlag3, "txtSelectSound(6)", T, 0, "" },
    { Setting::UseTicketPreview, "chkUseSeiriPrev", C, 0, "" },
    { Setting::TicketPlugin, "txtSeiriPlgDir", T, 0, "" },
    { Setting::PrintDateSystem, "Option4(0)", R, -1, "printDate" },
    { Setting::PrintDateHeld, "Option4(1)", R, 0, "printDate" },
    { Setting::PrintDateFixed, "Option4(2)", R, 0, "printDate" },
    { Setting::FixedPrintDate, "Label10", T, 0, "" },
};
static_assert(std::size(kRows) == kSettingCount, "one row per setting");

// Together with the row count this proves that each key has its row at its own index, which Def
// and the value array rely on.
constexpr bool RowsInKeyOrder()
{
    for (int i = 0; i < kSettingCount; ++i)
        if (static_cast<int>(kRows[i].key) != i)
            return false;
    return true;
}
static_assert(RowsInKeyOrder(), "rows follow the key order");

// Adds block and place to each row. A block's first key sets place to 0 and the increment makes it
// 1, so LabelZeroPrefix, the sixth row of B, gets place 6 and CellBackColour starts C at 1 again.
std::vector<SettingDef> BuildTable()
{
    std::vector<SettingDef> out;
    out.reserve(kSettingCount);
    char block = 'A';
    int place = 0;
    for (const Row& r : kRows) {
        for (const BlockStart& b : kBlocks)
            if (b.first == r.key) {
                block = b.block;
                place = 0;
            }
        ++place;
        QVariant def = r.kind == SettingKind::Text ? QVariant(QString()) : QVariant(r.def);
        out.push_back(
            { r.key, QString::fromLatin1(r.name), r.kind, def, QString::fromLatin1(r.group), block, place });
    }
    return out;
}

size_t At(Setting key)
{
    return static_cast<size_t>(key);
}

// Setting::Count fails here. It also marks the gap in txtSelectSound, so reading or writing
// through that entry has no effect.
bool Valid(Setting key)
{
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < kSettingCount;
}

} // namespace

const std::vector<SettingDef>& SettingsStore::Definitions()
{
    static const std::vector<SettingDef> table = BuildTable();
    return table;
}

// Does not check the key; the callers here test Valid first.
const SettingDef& SettingsStore::Def(Setting key)
{
    return Definitions()[At(key)];
}

std::optional<Setting> SettingsStore::Find(const QString& name)
{
    // Built once, on the first call. The match is exact, including case and the index in brackets.
    static const QHash<QString, Setting> byName = [] {
        QHash<QString, Setting> h;
        for (const SettingDef& d : Definitions())
            h.insert(d.name, d.key);
        return h;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

// Settings outside a radio group return an empty list. Without that test their empty group names
// would match one another and come back as one large group.
std::vector<Setting> SettingsStore::GroupMembers(Setting key)
{
    std::vector<Setting> out;
    if (!Valid(key) || Def(key).group.isEmpty())
        return out;
    for (const SettingDef& d : Definitions())
        if (d.group == Def(key).group)
            out.push_back(d.key);
    return out;
}

SettingsStore::SettingsStore(QObject* parent)
    : SettingsStore(std::function<QDate()>(), parent)
{
}

SettingsStore::SettingsStore(std::function<QDate()> today, QObject* parent)
    : QObject(parent)
    , today_(std::move(today))
{
    // Written directly rather than through Assign, so construction emits no Changed. Each slot
    // gets the type of its kind here, which Text() later tells apart by typeId.
    for (const SettingDef& d : Definitions())
        values_[At(d.key)] = d.defaultValue;
    values_[At(Setting::FixedPrintDate)] = TodayText();
}

QString SettingsStore::TodayText() const
{
    const QDate d = today_ ? today_() : QDate::currentDate();
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QVariant SettingsStore::Value(Setting key) const
{
    return Valid(key) ? values_[At(key)] : QVariant();
}

QString SettingsStore::Text(Setting key) const
{
    if (!Valid(key))
        return {};
    const QVariant& v = values_[At(key)];
    // Numbers come out as decimal digits, so a selected radio reads "-1".
    return v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toInt());
}

int SettingsStore::Int(Setting key) const
{
    return Valid(key) ? values_[At(key)].toInt() : 0;
}

// The key must already be valid. The value is stored before the signal, so a listener reads the
// new one, and a listener writing the same value back ends here without another signal.
void SettingsStore::Assign(Setting key, const QVariant& value)
{
    QVariant& slot = values_[At(key)];
    if (slot == value)
        return;
    slot = value;
    emit Changed(key);
}

// For the other kinds the text is parsed as a decimal number; text that is not one counts as 0,
// which deselects a radio.
void SettingsStore::SetText(Setting key, const QString& value)
{
    if (!Valid(key))
        return;
    if (Def(key).kind == SettingKind::Text)
        Assign(key, value);
    else
        SetInt(key, value.toInt());
}

void SettingsStore::SetInt(Setting key, int value)
{
    if (!Valid(key))
        return;
    const SettingDef& def = Def(key);
    if (def.kind == SettingKind::Text) {
        Assign(key, QString::number(value));
        return;
    }
    // The others are cleared first, so listeners may briefly see none selected. Writing 1 to
    // PrintDateFixed while PrintDateSystem is -1 sets System to 0, leaves Held silent at 0, then
    // sets Fixed to -1. Writing 0 clears only the radio itself, so a group can end with none
    // selected.
    if (def.kind == SettingKind::Radio && value != 0) {
        value = -1;
        for (Setting other : GroupMembers(key))
            if (other != key)
                Assign(other, 0);
    }
    Assign(key, value);
}

// Chosen by the value's type, not the setting's kind; SetText and SetInt each convert when the two
// differ.
void SettingsStore::SetValue(Setting key, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        SetText(key, value.toString());
    else
        SetInt(key, value.toInt());
}

// Assigns row by row without the radio rule, so a group is settled only after its last row. The
// fixed date passes through empty text before it gets today's date. The colour picker's table is
// left as it is.
void SettingsStore::ResetDefaults()
{
    for (const SettingDef& d : Definitions())
        Assign(d.key, d.defaultValue);
    Assign(Setting::FixedPrintDate, TodayText());
}
