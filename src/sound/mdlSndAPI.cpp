// Placeholder until the real player lands.
#include "sound/mdlSndAPI.h"

class SoundEngine {};

mdlSndAPI::mdlSndAPI(const QString& aliasBase) : aliasBase_(aliasBase) {}
mdlSndAPI::~mdlSndAPI() = default;
void mdlSndAPI::SndPlay(const QString&, const QString&, bool) {}
void mdlSndAPI::SndCloseAll() {}
