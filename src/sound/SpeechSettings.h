#pragma once
// The voice's speed, pitch and volume, remembered between runs in the
// user's configuration folder (the settings file's layout has no room for
// them).
#include "sound/SpeechApi.h"

namespace SpeechSettings {

// $XDG_CONFIG_HOME/N47/speech.ini
QString DefaultPath();
// Missing or damaged values read as the defaults; values are held in range.
SpeechParams Load(const QString& path);
bool Save(const QString& path, const SpeechParams& params);

} // namespace SpeechSettings
