/*
 * Converts between Qt strings and code page 932 bytes through iconv, with UTF-8 as the form in
 * between. Pure ASCII skips iconv; other input runs through a loop that puts a replacement in the
 * output whenever iconv stops at something it cannot convert, then carries on. The byte-based
 * helpers build on Encode and Decode, so their lengths and positions count bytes after any
 * replacement. Each thread keeps its own pair of converters.
 */
#include "platform/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <string_view>

namespace {

// iconv descriptors are costly to open; keep one per direction and thread.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
    }
    // A failed iconv_open leaves (iconv_t)-1, which must not be passed to iconv_close.
    ~Converter()
    {
        if (Valid())
            iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Call only after Valid() has returned true, as Decode and Encode do.
    iconv_t Get()
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return cd_;
    }

private:
    iconv_t cd_;
};

// A descriptor holds conversion state, so threads must not share one. It is opened at the thread's
// first call, and a failed open is kept too, not retried.
Converter& ToUtf8()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& FromUtf8()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// ASCII bytes have the same value in UTF-8 and here, so callers may pass them through unchanged;
// 0x5C stays a backslash. Empty input counts as ASCII.
bool IsAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

// Length in bytes of the UTF-8 sequence starting with this byte (1 for a stray byte).
int Utf8SeqLen(unsigned char c)
{
    // The top bits of the first byte give the length: 0xE3 & 0xF0 is 0xE0, so three bytes. The
    // result is at least 1, which keeps Encode's loop moving.
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

namespace Cp932 {

QString Decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return {};
    if (IsAscii(data, size))
        return QString::fromLatin1(data, size);

    Converter& conv = ToUtf8();
    if (!conv.Valid())
        return QString::fromLatin1(data, size);
    iconv_t cd = conv.Get();

    std::string out;
    // A one-byte half-width katakana grows to three UTF-8 bytes, and so does a bad byte replaced
    // by U+FFFD.
    out.resize(static_cast<size_t>(size) * 3 + 8);
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    char* dst = out.data();
    size_t outLeft = out.size();
    static const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

    while (inLeft > 0) {
        // Even when it fails, iconv advances the pointers and counts past what it converted, so
        // the next round resumes at the offending byte.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) { // cannot happen with 3 bytes per input byte, but stay safe
            // Resizing may move the buffer, so the write position is kept as an offset and the
            // pointer rebuilt from it.
            const size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: one bad byte becomes one replacement character.
        if (outLeft < 3) {
            const size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = out.size() - used;
        }
        for (char ch : std::string_view(kReplacement, 3)) {
            *dst++ = ch;
            --outLeft;
        }
        // Only one byte is skipped, so the byte after a bad lead gets its own chance to decode. A
        // lone 0x81 at the end of the input gives one U+FFFD and ends the loop.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(dst - out.data()));
}

QString Decode(const QByteArray& bytes)
{
    return Decode(bytes.constData(), bytes.size());
}

QByteArray Encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    if (IsAscii(utf8.constData(), utf8.size()))
        return utf8;

    Converter& conv = FromUtf8();
    if (!conv.Valid())
        return text.toLatin1();
    iconv_t cd = conv.Get();

    QByteArray out;
    // Ample room: a character takes at most two bytes in code page 932 and at least one in UTF-8.
    out.resize(utf8.size() * 2 + 8);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // A character the code page lacks (or a broken sequence) becomes "?".
        if (outLeft < 1) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *dst++ = '?';
        --outLeft;
        // Skips the whole UTF-8 character, so a four-byte emoji gives one "?" rather than four;
        // the minimum stops a cut-off sequence from running past the input.
        const size_t skip
            = std::min<size_t>(inLeft, static_cast<size_t>(Utf8SeqLen(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Drops the unused tail, since LenB and MidB rely on the exact size.
    out.resize(dst - out.data());
    return out;
}

int LenB(const QString& text)
{
    return static_cast<int>(Encode(text).size());
}

// A lost character comes back as "?" and so differs from the original, while a genuine "?"
// compares equal.
bool CanEncode(const QString& text)
{
    return Decode(Encode(text)) == text;
}

QString RefusedPathText(const QString& path)
{
    return QStringLiteral(
        "選択した場所「%1」には、設定ファイルに保存できない文字が含まれているため使用できません。"
        "保存できる文字だけの名前のフォルダーやファイルを選んでください。")
        .arg(path);
}

// A count past the end is cut short: from 5 bytes, start 4 and count 10 give the last 2.
QByteArray MidBBytes(const QByteArray& bytes, int start, int count)
{
    if (start < 1 || count <= 0 || start > bytes.size())
        return {};
    return bytes.mid(start - 1, count);
}

// "Aあ" is 41 82 A0, so start 2 and count 2 give "あ".
QString MidB(const QString& text, int start, int count)
{
    return Decode(MidBBytes(Encode(text), start, count));
}

qint16 FirstCharCode(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // A surrogate pair is taken whole, so that Encode sees one complete character and not half of
    // one.
    const int len = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QByteArray b = Encode(text.left(len));
    if (b.isEmpty())
        return 0;
    const auto lead = static_cast<unsigned char>(b.at(0));
    if (b.size() == 1)
        return static_cast<qint16>(lead);
    const auto trail = static_cast<unsigned char>(b.at(1));
    // "あ" is 82 A0, or 33440 unsigned, which becomes -32096 as a signed 16-bit value.
    return static_cast<qint16>(static_cast<quint16>((lead << 8) | trail));
}

} // namespace Cp932
