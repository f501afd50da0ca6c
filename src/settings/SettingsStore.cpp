#include "settings/SettingsStore.h"

#include <QDate>

namespace {

SettingDef Text(const char* name)
{
    return {QString::fromLatin1(name), SettingKind::Text, QString(), {}};
}
SettingDef Check(const char* name, int def)
{
    return {QString::fromLatin1(name), SettingKind::Check, def, {}};
}
SettingDef List(const char* name, int def)
{
    return {QString::fromLatin1(name), SettingKind::List, def, {}};
}
SettingDef Colour(const char* name, int def)
{
    return {QString::fromLatin1(name), SettingKind::Colour, def, {}};
}
SettingDef Radio(const char* name, bool selected, const char* group)
{
    return {QString::fromLatin1(name), SettingKind::Radio, selected ? -1 : 0, QString::fromLatin1(group)};
}

std::vector<SettingDef> BuildTable()
{
    return {
        Text("Text2(0)"),
        Text("Text2(1)"),
        Check("Check1", 1),
        Colour("Command5(0)", 0xFFFFFF),
        Colour("Command5(1)", 0xC0FFC0),
        Colour("Command5(2)", 0x80C0FF),
        List("Combo2", 0),
        Check("Check2", 0),
        Radio("Option3(0)", true, "panel"),
        Radio("Option3(1)", false, "panel"),
        Radio("Option3(7)", true, "panelOff"),
        Radio("Option3(6)", false, "panelOff"),
        Radio("Option3(3)", true, "panelOn1"),
        Radio("Option3(2)", false, "panelOn1"),
        Radio("Option3(4)", true, "panelOn2"),
        Radio("Option3(5)", false, "panelOn2"),
        Text("txtSelectPanel(0)"),
        Text("txtSelectPanel(1)"),
        Text("txtSelectPanel(2)"),
        Colour("Command8(0)", 0x808080),
        Colour("Command8(1)", 0x969696),
        Colour("Command8(2)", 0x72D2F8),
        Check("Check3(0)", 0),
        List("Combo4(0)", 0),
        Check("Check3(4)", 0),
        Check("Check3(1)", 0),
        List("Combo4(1)", 0),
        Check("Check3(2)", 0),
        List("Combo4(2)", 0),
        Check("Check3(3)", 0),
        List("Combo4(4)", 0),
        List("Combo4(3)", 0),
        Colour("Command9(0)", 0x808080),
        Colour("Command9(1)", 0x00FFFF),
        List("Combo3", -1),
        Check("Check4", 0),
        Text("txtSelectSound(0)"),
        Text("txtSelectSound(1)"),
        Radio("Option2(0)", true, "stepSound"),
        Radio("Option2(1)", false, "stepSound"),
        Radio("Option6(0)", false, "stepSync"),
        Radio("Option6(1)", true, "stepSync"),
        Text("txtSelectSound(7)"),
        List("Combo1", 0),
        Text("txtSelectSound(8)"),
        Text("txtSelectSound(9)"),
        Text("txtSelectSound(10)"),
        Radio("Option2(2)", true, "tapeSound"),
        Radio("Option2(3)", false, "tapeSound"),
        Radio("Option7(0)", true, "tapeSync"),
        Radio("Option7(1)", false, "tapeSync"),
        Text("txtSelectSound(3)"),
        Text("txtSelectSound(4)"),
        Text("txtSelectSound(5)"),
        Text("txtSelectSound(6)"),
        Check("chkUseSeiriPrev", 0),
        Text("txtSeiriPlgDir"),
        Radio("Option4(0)", true, "printDate"),
        Radio("Option4(1)", false, "printDate"),
        Radio("Option4(2)", false, "printDate"),
        Text("Label10"),
    };
}

QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

const std::vector<SettingDef>& SettingsStore::Definitions()
{
    static const std::vector<SettingDef> table = BuildTable();
    return table;
}

SettingsStore::SettingsStore(QObject* parent) : QObject(parent)
{
    const auto& defs = Definitions();
    values_.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        index_.insert(defs[i].name, static_cast<int>(i));
        values_.push_back(defs[i].defaultValue);
    }
    values_[static_cast<size_t>(index_.value(QStringLiteral("Label10")))] = Today();
}

bool SettingsStore::Has(const QString& name) const
{
    return index_.contains(name);
}

SettingKind SettingsStore::Kind(const QString& name) const
{
    const int i = index_.value(name, -1);
    return i < 0 ? SettingKind::Text : Definitions()[static_cast<size_t>(i)].kind;
}

QVariant SettingsStore::Value(const QString& name) const
{
    const int i = index_.value(name, -1);
    return i < 0 ? QVariant() : values_[static_cast<size_t>(i)];
}

QString SettingsStore::Text(const QString& name) const
{
    const int i = index_.value(name, -1);
    if (i < 0)
        return {};
    const QVariant& v = values_[static_cast<size_t>(i)];
    return v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toInt());
}

int SettingsStore::Int(const QString& name) const
{
    const int i = index_.value(name, -1);
    return i < 0 ? 0 : values_[static_cast<size_t>(i)].toInt();
}

void SettingsStore::Assign(int index, const QVariant& value)
{
    QVariant& slot = values_[static_cast<size_t>(index)];
    if (slot == value)
        return;
    slot = value;
    emit Changed(Definitions()[static_cast<size_t>(index)].name);
}

void SettingsStore::SetText(const QString& name, const QString& value)
{
    const int i = index_.value(name, -1);
    if (i < 0)
        return;
    if (Definitions()[static_cast<size_t>(i)].kind == SettingKind::Text)
        Assign(i, value);
    else
        SetInt(name, value.toInt());
}

void SettingsStore::SetInt(const QString& name, int value)
{
    const int i = index_.value(name, -1);
    if (i < 0)
        return;
    const SettingDef& def = Definitions()[static_cast<size_t>(i)];
    if (def.kind == SettingKind::Text) {
        Assign(i, QString::number(value));
        return;
    }
    if (def.kind == SettingKind::Radio && value == -1) {
        for (const SettingDef& other : Definitions())
            if (other.group == def.group && other.name != def.name)
                Assign(index_.value(other.name), 0);
    }
    Assign(i, value);
}

void SettingsStore::SetValue(const QString& name, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        SetText(name, value.toString());
    else
        SetInt(name, value.toInt());
}

void SettingsStore::ResetDefaults()
{
    const auto& defs = Definitions();
    for (size_t i = 0; i < defs.size(); ++i)
        Assign(static_cast<int>(i), defs[i].defaultValue);
    SetText(QStringLiteral("Label10"), Today());
}

QStringList SettingsStore::GroupMembers(const QString& name) const
{
    QStringList out;
    const int i = index_.value(name, -1);
    if (i < 0)
        return out;
    const QString group = Definitions()[static_cast<size_t>(i)].group;
    if (group.isEmpty())
        return out;
    for (const SettingDef& d : Definitions())
        if (d.group == group)
            out << d.name;
    return out;
}
