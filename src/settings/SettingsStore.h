#pragma once
// The user settings as one store of typed values. Each setting has one row in
// the table: its control name ("Text2(0)", "Check3(1)" ...), kind, default,
// radio group and its block and place in the settings file. Readers read at
// the moment of use and keep no copy.
#include "settings/SettingKeys.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

enum class SettingKind {
    Text, // Unicode text: a path or a date
    Check, // 0 cleared, 1 checked (2 greyed)
    Radio, // -1 selected, 0 not; one member of a group
    List, // zero-based position, -1 none
    Colour, // 0x00BBGGRR
};

struct SettingDef {
    Setting key;
    QString name; // the dialog control's name, also its object name
    SettingKind kind;
    QVariant defaultValue; // QString for Text, int otherwise
    QString group; // radio group ("panelOff" ...), empty for others
    char block; // settings-file block 'A' ... 'F'
    int place; // 1-based field number inside the block
};

class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(QObject* parent = nullptr);
    // `today` supplies the fixed print date's default (a test clock).
    explicit SettingsStore(std::function<QDate()> today, QObject* parent = nullptr);

    // Every setting in file order; Definitions()[int(key)].key == key.
    static const std::vector<SettingDef>& Definitions();
    static const SettingDef& Def(Setting key);
    // The key of a control name, for binding dialog controls by object name.
    static std::optional<Setting> Find(const QString& name);
    // The other members of a radio's group, itself included, in table order.
    static std::vector<Setting> GroupMembers(Setting key);

    QString Text(Setting key) const;
    int Int(Setting key) const;
    bool Selected(Setting key) const { return Int(key) != 0; }
    bool Checked(Setting key) const { return Int(key) == 1; }
    QVariant Value(Setting key) const;

    // Writes. A radio written with any non-zero value becomes -1 (selected)
    // and clears the rest of its group. Every real change emits Changed.
    void SetText(Setting key, const QString& value);
    void SetInt(Setting key, int value);
    void SetValue(Setting key, const QVariant& value);

    // Back to the table's defaults (the fixed date becomes today's).
    void ResetDefaults();
    // The fixed print date's default: today as yyyy/MM/dd.
    QString TodayText() const;

    // The colour picker's 17 user-defined colours (0x00BBGGRR). Not a setting
    // of the dialog: the settings file restores the table and the picker
    // reads and updates it in place.
    using CustColorTable = std::array<quint32, 17>;
    CustColorTable& CustColors() { return custColors_; }
    const CustColorTable& CustColors() const { return custColors_; }

signals:
    void Changed(Setting key);

private:
    void Assign(Setting key, const QVariant& value);

    std::function<QDate()> today_;
    std::array<QVariant, kSettingCount> values_;
    CustColorTable custColors_ {};
};
