#pragma once
// Non-default values for every setting, shared by the settings-file tests.
#include "settings/SettingsStore.h"

#include <QString>

namespace IniFixtures {

// A value other than its default for every setting and custom colour: texts
// with full-width characters, checks flipped, lists moved, colours distinct,
// and in each radio group the member that is not the default.
inline void ChangeEverything(SettingsStore& store)
{
    int i = 0;
    for (const SettingDef& d : SettingsStore::Definitions()) {
        ++i;
        switch (d.kind) {
        case SettingKind::Text:
            store.SetText(d.key, QStringLiteral("運賃/%1").arg(d.name));
            break;
        case SettingKind::Check:
            store.SetInt(d.key, d.defaultValue.toInt() == 1 ? 0 : 1);
            break;
        case SettingKind::List:
            store.SetInt(d.key, d.defaultValue.toInt() == 3 ? 4 : 3);
            break;
        case SettingKind::Colour:
            store.SetInt(d.key, 0x102030 + i);
            break;
        case SettingKind::Radio:
            if (d.defaultValue.toInt() == 0)
                store.SetInt(d.key, -1);
            break;
        }
    }
    for (size_t c = 0; c < store.CustColors().size(); ++c)
        store.CustColors()[c] = static_cast<quint32>(0x010203 * (c + 1));
}

} // namespace IniFixtures
