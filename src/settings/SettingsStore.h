#pragma once
// The user settings as one store of named values. Each setting is named after
// the options-dialog control that edits it ("Text2(0)", "Check3(1)" ...).
// Readers read at the moment of use and keep no copy.
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <vector>

enum class SettingKind {
    Text,   // Unicode text: a path or a date
    Check,  // 0 cleared, 1 checked (2 greyed)
    Radio,  // -1 selected, 0 not; one member of a group
    List,   // zero-based position, -1 none
    Colour, // 0x00BBGGRR
};

struct SettingDef {
    QString name;
    SettingKind kind;
    QVariant defaultValue; // QString for Text, int otherwise
    QString group;         // radio group ("Option3/panel" ...), empty for others
};

class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(QObject* parent = nullptr);

    // Every setting with its kind, default and radio group, in table order.
    static const std::vector<SettingDef>& Definitions();

    bool Has(const QString& name) const;
    SettingKind Kind(const QString& name) const;

    // Reads; an unknown name gives an empty text or 0.
    QString Text(const QString& name) const;
    int Int(const QString& name) const;
    bool Selected(const QString& name) const { return Int(name) != 0; }
    QVariant Value(const QString& name) const;

    // Writes; an unknown name is ignored. A radio member set to -1 clears the
    // rest of its group. Every write that changes a value emits Changed.
    void SetText(const QString& name, const QString& value);
    void SetInt(const QString& name, int value);
    void SetValue(const QString& name, const QVariant& value);

    // Back to the table's defaults (the fixed date becomes today's).
    void ResetDefaults();

    // Members of the radio group that `name` belongs to (empty for non-radio).
    QStringList GroupMembers(const QString& name) const;

signals:
    void Changed(const QString& name);

private:
    void Assign(int index, const QVariant& value);

    QHash<QString, int> index_;
    std::vector<QVariant> values_;
};
