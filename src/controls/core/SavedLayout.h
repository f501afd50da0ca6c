#pragma once
// Saved layouts of the windows: for each control name, the persisted
// properties that differ from their defaults. Built in under :/n47/layouts/.
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace SavedLayout {

using Controls = QMap<QString, QVariantMap>;

// Reads a layout text: one object per control, its properties by name.
// On a malformed text returns nothing and sets `error`.
Controls Parse(const QByteArray& json, QString* error = nullptr);

// The built-in layout of a window (empty when there is none).
const Controls& Of(const QString& form);

// The saved properties of one control; empty when it keeps all defaults.
QVariantMap Properties(const QString& form, const QString& control);

// Writes a layout text in the form Parse reads.
QByteArray Serialize(const Controls& controls);

} // namespace SavedLayout
