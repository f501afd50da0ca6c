#pragma once
// Loading a user panel picture and the error box of the backlight buttons.
#include "platform/IoResult.h"

#include <QImage>
#include <QString>

namespace PanelPicture {

// Error numbers, grouped as the messages are.
constexpr int kOutOfMemory = 7;
constexpr int kFileNotFound = 53;
constexpr int kDeviceError = 57;
constexpr int kPathAccess = 75;
constexpr int kBadPicture = 481;
constexpr int kUnknown = 1000; // no detail text

// True when a file (not a folder) of that name exists.
bool FileExists(const QString& path);

// Loads a BMP, GIF or JPEG picture; other formats count as bad content. A
// failure carries one of the numbers above and its ErrorText.
IoResult<QImage> Load(const QString& path);

// "エラーです。" + two line breaks + "エラーコード：" + number + detail.
QString ErrorText(int error);

} // namespace PanelPicture
