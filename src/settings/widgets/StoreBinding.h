#pragma once
// Ties the controls of a window to the settings store by their names, both
// ways: a user's edit writes the store, and every store change (the dialog's
// own, the start-up defaults', the settings file's) shows in the control.
// Setting a control from the store emits the control's own signals, so the
// handlers connected to them run as for a click.
#include "platform/widgets/ControlTable.h"
#include "settings/SettingsStore.h"

#include <QObject>

class StoreBinding : public QObject {
    Q_OBJECT
public:
    StoreBinding(SettingsStore& store, QObject* parent = nullptr);

    // Binds every setting whose name is a control of `controls`, and shows
    // the store's present values in them.
    void Bind(const ControlSet& controls);
    // The store's value into the setting's control.
    void Show(Setting key);
    QWidget* Control(Setting key) const { return controls_[static_cast<size_t>(key)]; }

private:
    void Take(Setting key); // the control's value into the store

    SettingsStore& store_;
    std::array<QWidget*, kSettingCount> controls_ {};
};
