/*
 * Finds where a long text may be cut. PieceLength tries three kinds of cut in falling order of
 * preference, each from the longest allowed piece downwards, and cuts at the limit itself when
 * none fits.
 */
#include "sound/SpeechText.h"

#include <QChar>

#include <algorithm>

namespace {

bool EndsSentence(char16_t c)
{
    return c == u'。' || c == u'．' || c == u'.' || c == u'！' || c == u'!' || c == u'？' || c == u'?'
        || c == u'\n' || c == u'\r';
}

bool IsPause(char16_t c)
{
    return c == u'、' || c == u'，' || c == u',' || c == u'・' || c == u' ' || c == u'\t' || c == u'　';
}

bool IsDigitOrLetter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９') || (c >= u'A' && c <= u'Z')
        || (c >= u'a' && c <= u'z');
}

// Whether a cut before `at` keeps characters, marks and numbers whole.
bool CleanCut(QStringView text, qsizetype at)
{
    // Needs a character on both sides: `at` is at least 1 and below the text's size, which the
    // early return in PieceLength ensures.
    const QChar before = text[at - 1];
    const QChar after = text[at];
    if (before.isHighSurrogate() || after.isMark())
        return false;
    return !(IsDigitOrLetter(before.unicode()) && IsDigitOrLetter(after.unicode()));
}

} // namespace

qsizetype SpeechText::PieceLength(QStringView text, qsizetype maxChars)
{
    // With 2 at least, the last line can give up one character for a surrogate pair and still
    // return 1.
    maxChars = std::max<qsizetype>(maxChars, 2);
    if (text.size() <= maxChars)
        return text.size();
    // Looked for in the second half only, so that pieces stay long.
    const qsizetype least = maxChars / 2;
    // With 1000, lengths 1000 down to 501 are tried for a sentence end first, so one at 600 wins
    // over a comma at 990.
    for (bool (*test)(char16_t) : { EndsSentence, IsPause }) {
        for (qsizetype at = maxChars; at > least; --at)
            if (test(text[at - 1].unicode()))
                return at;
    }
    for (qsizetype at = maxChars; at > least; --at)
        if (CleanCut(text, at))
            return at;
    return text[maxChars - 1].isHighSurrogate() ? maxChars - 1 : maxChars;
}
