#include "frame/StylePictures.h"

#include "resources/EmbeddedImage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// Each byte of the value in memory order, low digit first, as the toolkit
// writes the numbers of its picture keys.
template <class T> QString Hex(T value)
{
    static const char digits[] = "0123456789abcdef";
    QString out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out += QLatin1Char(digits[bytes[i] & 0xF]);
        out += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return out;
}

} // namespace

namespace StylePictures {

QString GroupBoxFramePath()
{
    return QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
}

QString PixmapFileKey(const QString& path)
{
    const QFileInfo info(path);
    constexpr unsigned kPixmapType = 0; // a pixmap, not a bitmap
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
        + Hex(static_cast<unsigned>(info.lastModified().toSecsSinceEpoch()))
        + Hex(static_cast<quint64>(info.size())) + Hex(kPixmapType);
}

bool Install()
{
    const QString path = GroupBoxFramePath();
    if (!QFileInfo::exists(path))
        return false;
    return QPixmapCache::insert(
        PixmapFileKey(path), QPixmap::fromImage(EmbeddedImages::groupBoxFrame.Image()));
}

} // namespace StylePictures
