/*
 * Keeps the current value of each dialog setting, typed by one compile-time table, and reports
 * changes. The rows are expanded once into definitions whose index equals the key's number, so a
 * lookup by key is plain indexing. After construction, writes pass through SetValue, SetText or
 * SetInt into Assign, the one place that stores a value and emits Changed. Reads go straight to
 * the value array. A key outside the table, such as the Count gap in a control array, is ignored
 * on writing and reads as empty or zero.
 */
#include "settings/SettingsStore.h"

#include <QHash>

namespace {

// The compile-time form of a definition, kept to plain types so the table can be checked by
// static_assert; BuildTable turns it into the Qt-typed SettingDef.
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
// Each entry names the first key of a block. BuildTable restarts the field numbering there, so
// moving a setting to the front of a block means changing the entry here too.
constexpr BlockStart kBlocks[] = {
    { Setting::Text2_0, 'A' },
    { Setting::Check1, 'B' },
    { Setting::Command8_0, 'C' },
    { Setting::Command9_0, 'D' },
    { Setting::txtSelectSound_0, 'E' },
    { Setting::chkUseSeiriPrev, 'F' },
};

// The order is that of the file, not of the control indexes: Option3(7) comes before Option3(6).
// The number is ignored for Text rows. Each radio group has exactly one row with -1, which
// ResetDefaults relies on because it writes the rows one by one without clearing groups.
constexpr Row kRows[] = {
    { Setting::Text2_0, "Text2(0)", T, 0, "" },
    { Setting::Text2_1, "Text2(1)", T, 0, "" },
    { Setting::Check1, "Check1", C, 1, "" },
    { Setting::Command5_0, "Command5(0)", K, 0xFFFFFF, "" },
    { Setting::Command5_1, "Command5(1)", K, 0xC0FFC0, "" },
    { Setting::Command5_2, "Command5(2)", K, 0x80C0FF, "" },
    { Setting::Combo2, "Combo2", L, 0, "" },
    { Setting::Check2, "Check2", C, 0, "" },
    { Setting::Option3_0, "Option3(0)", R, -1, "panel" },
    { Setting::Option3_1, "Option3(1)", R, 0, "panel" },
    { Setting::Option3_7, "Option3(7)", R, -1, "panelOff" },
    { Setting::Option3_6, "Option3(6)", R, 0, "panelOff" },
    { Setting::Option3_3, "Option3(3)", R, -1, "panelOn1" },
    { Setting::Option3_2, "Option3(2)", R, 0, "panelOn1" },
    { Setting::Option3_4, "Option3(4)", R, -1, "panelOn2" },
    { Setting::Option3_5, "Option3(5)", R, 0, "panelOn2" },
    { Setting::txtSelectPanel_0, "txtSelectPanel(0)", T, 0, "" },
    { Setting::txtSelectPanel_1, "txtSelectPanel(1)", T, 0, "" },
    { Setting::txtSelectPanel_2, "txtSelectPanel(2)", T, 0, "" },
    { Setting::Command8_0, "Command8(0)", K, 0x808080, "" },
    { Setting::Command8_1, "Command8(1)", K, 0x969696, "" },
    { Setting::Command8_2, "Command8(2)", K, 0x72D2F8, "" },
    { Setting::Check3_0, "Check3(0)", C, 0, "" },
    { Setting::Combo4_0, "Combo4(0)", L, 0, "" },
    { Setting::Check3_4, "Check3(4)", C, 0, "" },
    { Setting::Check3_1, "Check3(1)", C, 0, "" },
    { Setting::Combo4_1, "Combo4(1)", L, 0, "" },
    { Setting::Check3_2, "Check3(2)", C, 0, "" },
    { Setting::Combo4_2, "Combo4(2)", L, 0, "" },
    { Setting::Check3_3, "Check3(3)", C, 0, "" },
    { Setting::Combo4_4, "Combo4(4)", L, 0, "" },
    { Setting::Combo4_3, "Combo4(3)", L, 0, "" },
    { Setting::Command9_0, "Command9(0)", K, 0x808080, "" },
    { Setting::Command9_1, "Command9(1)", K, 0x00FFFF, "" },
    { Setting::Combo3, "Combo3", L, -1, "" },
    { Setting::Check4, "Check4", C, 0, "" },
    { Setting::txtSelectSound_0, "txtSelectSound(0)", T, 0, "" },
    { Setting::txtSelectSound_1, "txtSelectSound(1)", T, 0, "" },
    { Setting::Option2_0, "Option2(0)", R, -1, "stepSound" },
    { Setting::Option2_1, "Option2(1)", R, 0, "stepSound" },
    { Setting::Option6_0, "Option6(0)", R, 0, "stepSync" },
    { Setting::Option6_1, "Option6(1)", R, -1, "stepSync" },
    { Setting::txtSelectSound_7, "txtSelectSound(7)", T, 0, "" },
    { Setting::Combo1, "Combo1", L, 0, "" },
    { Setting::txtSelectSound_8, "txtSelectSound(8)", T, 0, "" },
    { Setting::txtSelectSound_9, "txtSelectSound(9)", T, 0, "" },
    { Setting::txtSelectSound_10, "txtSelectSound(10)", T, 0, "" },
    { Setting::Option2_2, "Option2(2)", R, -1, "tapeSound" },
    { Setting::Option2_3, "Option2(3)", R, 0, "tapeSound" },
    { Setting::Option7_0, "Option7(0)", R, -1, "tapeSync" },
    { Setting::Option7_1, "Option7(1)", R, 0, "tapeSync" },
    { Setting::txtSelectSound_3, "txtSelectSound(3)", T, 0, "" },
    { Setting::txtSelectSound_4, "txtSelectSound(4)", T, 0, "" },
    { Setting::txtSelectSound_5, "txtSelectSound(5)", T, 0, "" },
    { Setting::txtSelectSound_6, "txtSelectSound(6)", T, 0, "" },
    { Setting::chkUseSeiriPrev, "chkUseSeiriPrev", C, 0, "" },
    { Setting::txtSeiriPlgDir, "txtSeiriPlgDir", T, 0, "" },
    { Setting::Option4_0, "Option4(0)", R, -1, "printDate" },
    { Setting::Option4_1, "Option4(1)", R, 0, "printDate" },
    { Setting::Option4_2, "Option4(2)", R, 0, "printDate" },
    { Setting::Label10, "Label10", T, 0, "" },
};
static_assert(std::size(kRows) == kSettingCount, "one row per setting");

// Compares each row's key with its position at compile time. Def and the value array index by key,
// so a swapped pair of rows would otherwise hand out the wrong kind, default and group.
constexpr bool RowsInKeyOrder()
{
    for (int i = 0; i < kSettingCount; ++i)
        if (static_cast<int>(kRows[i].key) != i)
            return false;
    return true;
}
static_assert(RowsInKeyOrder(), "rows follow the key order");

std::vector<SettingDef> BuildTable()
{
    std::vector<SettingDef> out;
    out.reserve(kSettingCount);
    char block = 'A';
    int place = 0;
    for (const Row& r : kRows) {
        // Place restarts at 0 and is then incremented, so a block's first row gets 1. Check1 opens
        // B with place 1 and Command5(0) follows with place 2.
        for (const BlockStart& b : kBlocks)
            if (b.first == r.key) {
                block = b.block;
                place = 0;
            }
        ++place;
        // Text rows get a string default instead of their number, because Text() tells strings
        // from numbers by the variant's type and would show an integer as "0".
        QVariant def = r.kind == SettingKind::Text ? QVariant(QString()) : QVariant(r.def);
        out.push_back(
            { r.key, QString::fromLatin1(r.name), r.kind, def, QString::fromLatin1(r.group), block, place });
    }
    return out;
}

// Does no range check; the caller must have passed the key through Valid or taken it from
// Definitions.
size_t At(Setting key)
{
    return static_cast<size_t>(key);
}

bool Valid(Setting key)
{
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < kSettingCount;
}

} // namespace

// The table is built on first use and lives until the program ends, so returned references stay
// usable.
const std::vector<SettingDef>& SettingsStore::Definitions()
{
    static const std::vector<SettingDef> table = BuildTable();
    return table;
}

// The key must be a real setting; Setting::Count would index past the table.
const SettingDef& SettingsStore::Def(Setting key)
{
    return Definitions()[At(key)];
}

// The name hash is built once from the definitions. Matching is exact, including case and the
// index in brackets, and an unknown name gives nullopt.
std::optional<Setting> SettingsStore::Find(const QString& name)
{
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

std::vector<Setting> SettingsStore::GroupMembers(Setting key)
{
    std::vector<Setting> out;
    // Settings outside a radio group all share the empty group name, so without this test they
    // would be returned as one large group.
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
    // Values are stored directly rather than through Assign, so construction emits no Changed. The
    // table cannot hold today's date, so Label10 is filled in afterwards.
    for (const SettingDef& d : Definitions())
        values_[At(d.key)] = d.defaultValue;
    values_[At(Setting::Label10)] = TodayText();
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

// Numeric settings come back in decimal: a colour of 0xFFFFFF reads "16777215" and a selected
// radio "-1".
QString SettingsStore::Text(Setting key) const
{
    if (!Valid(key))
        return {};
    const QVariant& v = values_[At(key)];
    return v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toInt());
}

int SettingsStore::Int(Setting key) const
{
    return Valid(key) ? values_[At(key)].toInt() : 0;
}

void SettingsStore::Assign(Setting key, const QVariant& value)
{
    QVariant& slot = values_[At(key)];
    // An equal value ends here without a signal, so a listener that writes the same value back
    // does not start a loop.
    if (slot == value)
        return;
    slot = value;
    // Emitted after the store, so a slot that reads the setting gets the new value.
    emit Changed(key);
}

// For a numeric setting the text is parsed as a decimal integer, and text that does not parse
// counts as 0.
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
    // The other members are cleared before this one is set, so a listener never sees two selected,
    // though it may briefly see none. Writing 1 to Option3(1) first turns Option3(0) to 0, then
    // stores -1. Writing 0 skips this and leaves the others alone.
    if (def.kind == SettingKind::Radio && value != 0) {
        value = -1;
        for (Setting other : GroupMembers(key))
            if (other != key)
                Assign(other, 0);
    }
    Assign(key, value);
}

void SettingsStore::SetValue(Setting key, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        SetText(key, value.toString());
    else
        SetInt(key, value.toInt());
}

void SettingsStore::ResetDefaults()
{
    for (const SettingDef& d : Definitions())
        Assign(d.key, d.defaultValue);
    // Must follow the loop, which has just put the table's empty text into Label10.
    Assign(Setting::Label10, TodayText());
}
