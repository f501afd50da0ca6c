/*
 * Loads a picture file and gives each way of failing an error number, which ErrorText turns into
 * the text for the user. Load looks at the file first, then at its format, then decodes it, and
 * ends at the first failure.
 */
#include "frame/PanelPicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace PanelPicture {

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

Result Load(const QString& path)
{
    Result result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = kFileNotFound;
        return result;
    }
    // A folder exists without being a file, so it ends here as kPathAccess and not as
    // kFileNotFound.
    if (!info.isFile() || !info.isReadable()) {
        result.error = kPathAccess;
        return result;
    }
    QImageReader reader(path);
    // The content decides, not the name: a JPEG called x.bmp loads, a PNG called x.bmp is refused
    // below.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg") {
        result.error = kBadPicture;
        return result;
    }
    if (!reader.read(&result.image)) {
        switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            result.error = kFileNotFound;
            break;
        case QImageReader::DeviceError:
            result.error = kDeviceError;
            break;
        case QImageReader::InvalidDataError:
        case QImageReader::UnsupportedFormatError:
            result.error = kBadPicture;
            break;
        default:
            result.error = kUnknown;
            break;
        }
        // Drops whatever a failed read left behind, so an error comes with a null image.
        result.image = QImage();
    }
    return result;
}

QString ErrorText(int error)
{
    QString detail;
    // Several numbers share one text, as 53 and 75 do; a number without a case, such as kUnknown,
    // is shown alone.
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
    default:
        break;
    }
    return QStringLiteral("エラーです。\n\nエラーコード：") + QString::number(error) + detail;
}

} // namespace PanelPicture
