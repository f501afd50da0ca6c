#pragma once
// Code page 932 (Windows Shift-JIS) conversion, used wherever a file or the
// resource library speaks bytes.
#include <QByteArray>
#include <QString>

namespace Cp932 {

// Bytes to text; an invalid sequence becomes U+FFFD, never a failure.
QString Decode(const QByteArray& bytes);
QString Decode(const char* data, qsizetype size);

// Text to bytes; a character that code page 932 lacks becomes "?".
QByteArray Encode(const QString& text);

// True when the text survives the trip to code page 932 and back unchanged:
// no character is lost to "?" or replaced by a look-alike.
bool CanEncode(const QString& text);

// The message that refuses a path, picked or typed, that CanEncode rejects.
QString RefusedPathText(const QString& path);

// Byte length of the text's code page 932 form.
int LenB(const QString& text);

// `count` bytes of the code page 932 form from the 1-based byte `start`,
// decoded back; empty past the end. A cut through a double-byte character
// leaves a lone byte, which decodes to U+FFFD (or its single-byte meaning).
QString MidB(const QString& text, int start, int count);

// Raw form of MidB on bytes.
QByteArray MidBBytes(const QByteArray& bytes, int start, int count);

// The first character's code as a signed 16-bit number: a single byte gives
// 0..255, a double-byte character lead byte high (negative from 0x81 on).
qint16 FirstCharCode(const QString& text);

} // namespace Cp932
