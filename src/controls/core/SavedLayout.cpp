/*
 * Reads and writes window layouts as JSON and serves the built-in ones from the program's
 * resources. Of loads a window's layout on first use through Parse and keeps it in a cache for the
 * life of the process; Properties picks one control from it. Serialize is the counterpart of
 * Parse.
 */
#include "controls/core/SavedLayout.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and does not
// work inside one.
static void InitLayoutResources()
{
    // The resources live in a static library: make sure they are linked and registered.
    static const bool done = [] {
        Q_INIT_RESOURCE(layouts);
        return true;
    }();
    Q_UNUSED(done);
}

namespace SavedLayout {

// All or nothing: a single control whose entry is not an object discards the whole layout.
Controls Parse(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A top-level array is valid JSON and gives no parse error, so the object test is needed as
    // well.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? parseError.errorString()
                : QStringLiteral("the layout is not an object of controls");
        return {};
    }
    Controls controls;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().isObject()) {
            if (error)
                *error = QStringLiteral("control %1 has no property object").arg(it.key());
            return {};
        }
        controls.insert(it.key(), it.value().toObject().toVariantMap());
    }
    if (error)
        error->clear();
    return controls;
}

// A later call for another window can make the hash move its entries, so copy what has to outlive
// that call.
const Controls& Of(const QString& form)
{
    static QHash<QString, Controls> cache;
    auto it = cache.find(form);
    if (it == cache.end()) {
        InitLayoutResources();
        QFile file(QStringLiteral(":/n47/layouts/%1.json").arg(form));
        Controls controls;
        // If opening or parsing fails, the empty layout is cached too, and the resource is not
        // tried again.
        if (file.open(QIODevice::ReadOnly))
            controls = Parse(file.readAll());
        it = cache.insert(form, controls);
    }
    return *it;
}

QVariantMap Properties(const QString& form, const QString& control)
{
    return Of(form).value(control);
}

QByteArray Serialize(const Controls& controls)
{
    QJsonObject root;
    for (auto it = controls.begin(); it != controls.end(); ++it)
        root.insert(it.key(), QJsonObject::fromVariantMap(it.value()));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace SavedLayout
