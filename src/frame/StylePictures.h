#pragma once
// The widget style reads a picture file for every group box frame it draws,
// and reading any picture file loads every image plug-in (gif, ico, jpeg and
// their decoders) before the built-in PNG reader is chosen. The picture is
// compiled in instead and put where the style looks first, the toolkit's
// picture cache under the key it gives a file, so a start-up reads no file.
#include <QString>

namespace StylePictures {

// The style's group box frame, as the style names it.
QString GroupBoxFramePath();
// The cache key the toolkit gives a picture file read into a pixmap.
QString PixmapFileKey(const QString& path);
// The compiled-in frame into the cache; to be called on the GUI thread once
// the application is made. False when the style's file is not there (another
// toolkit version): the style then reads it as before.
bool Install();

} // namespace StylePictures
