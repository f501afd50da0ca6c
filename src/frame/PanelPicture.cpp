/*
 * Reads a picture file into a QImage and turns each failure into a number with a message for the
 * user. Load checks the file first, then its format, and decodes last, so the number names the
 * earliest obstacle. Failed attaches the matching ErrorText to it.
 */
#include "frame/PanelPicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace PanelPicture {

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

namespace {

// The number of a failed read.
int ReadError(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return kFileNotFound;
    case QImageReader::DeviceError:
        return kDeviceError;
    case QImageReader::InvalidDataError:
    case QImageReader::UnsupportedFormatError:
        return kBadPicture;
    default:
        return kUnknown;
    }
}

IoResult<QImage> Failed(int error)
{
    return IoResult<QImage>::Fail(error, ErrorText(error));
}

} // namespace

IoResult<QImage> Load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(kFileNotFound);
    // A folder or an unreadable file gives 75, while a missing one has already given 53.
    if (!info.isFile() || !info.isReadable())
        return Failed(kPathAccess);
    QImageReader reader(path);
    // The content decides, not the file name: a PNG named .bmp is refused and a JPEG named .bmp
    // loads. Unrecognised content yields an empty format and is refused as well.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg")
        return Failed(kBadPicture);
    QImage image;
    if (!reader.read(&image))
        return Failed(ReadError(reader.error()));
    return IoResult<QImage>::Ok(std::move(image));
}

QString ErrorText(int error)
{
    QString detail;
    switch (error) {
    case 7:
    case 28:
    case 51:
        detail = QStringLiteral(
            "　内部的なエラーです。ミズナギへ報告してください。エラー場所：frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        detail = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        detail = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        detail = QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    // Other numbers, such as 1000, are shown without detail.
    default:
        break;
    }
    return QStringLiteral("エラーです。\n\nエラーコード：") + QString::number(error) + detail;
}

} // namespace PanelPicture
