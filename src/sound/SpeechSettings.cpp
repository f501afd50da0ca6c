/*
 * Keeps the voice parameters in an INI file. Load and Save share four keys that must stay the same
 * on both sides, and every number read back passes through Read.
 */
#include "sound/SpeechSettings.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Text that is no number gives the fallback, but a number out of range moves to the nearer end: a
// rate of 900 reads as 450.
int Read(const QSettings& s, const QString& key, int fallback, int low, int high)
{
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok ? std::clamp(v, low, high) : fallback;
}

} // namespace

QString SpeechSettings::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/N47/speech.ini");
}

SpeechParams SpeechSettings::Load(const QString& path)
{
    const QSettings s(path, QSettings::IniFormat);
    const SpeechParams d;
    SpeechParams p;
    p.rate = Read(s, QStringLiteral("voice/rate"), d.rate, 80, 450);
    p.pitch = Read(s, QStringLiteral("voice/pitch"), d.pitch, 0, 100);
    p.volume = Read(s, QStringLiteral("voice/volume"), d.volume, 0, 200);
    p.english = Read(s, QStringLiteral("voice/english"), 0, 0, 1) == 1;
    return p;
}

bool SpeechSettings::Save(const QString& path, const SpeechParams& params)
{
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("voice/rate"), params.rate);
    s.setValue(QStringLiteral("voice/pitch"), params.pitch);
    s.setValue(QStringLiteral("voice/volume"), params.volume);
    s.setValue(QStringLiteral("voice/english"), params.english ? 1 : 0);
    // Written out now, so that the status below also tells of a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}
