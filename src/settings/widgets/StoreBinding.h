#pragma once
// Ties the controls of a window to the settings store by their names, both
// ways: a user's edit writes the store, and every store change (the dialog's
// own, the start-up defaults', the settings file's) shows in the control.
// Setting a control from the store emits the control's own signals, so the
// handlers connected to them run as for a click.
//
// A typed edit that puts a character into a text box which the settings file
// (code page 932) cannot hold is taken back: the box shows the stored text
// again, so nothing is saved as "?".
#include "platform/widgets/ControlTable.h"
#include "settings/SettingsStore.h"

#include <QObject>
#include <functional>

class StoreBinding : public QObject {
    Q_OBJECT
public:
    // `refused` is told the text of a refused edit, after the box is set back.
    using Refused = std::function<void(Setting key, const QString& refusedText)>;
    StoreBinding(SettingsStore& store, Refused refused, QObject* parent = nullptr);

    // Binds every setting whose name is a control of `controls`, and shows
    // the store's present values in them.
    void Bind(const ControlSet& controls);
    // The store's value into the setting's control.
    void Show(Setting key);
    QWidget* Control(Setting key) const { return controls_[static_cast<size_t>(key)]; }

private:
    void Take(Setting key); // the control's value into the store

    SettingsStore& store_;
    Refused refused_;
    std::array<QWidget*, kSettingCount> controls_ {};
};
