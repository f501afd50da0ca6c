/*
 * Turns the morphemes of a Japanese text into the kana to be spoken. Normalize prepares the raw
 * text before it is split into tokens, and Compose then picks a reading for each token through a
 * chain of tests in which the first match wins. Digit tokens go to NumberReading, which cuts them
 * into groups of four and has GroupReading word each group. The functions share constant tables
 * and keep nothing between calls.
 */
#include "sound/speech/SpeechReading.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by the digit's value, so the order is fixed. It serves both numbers in words and
// digit-by-digit reading.
const std::array<QString, 10> kDigit = { QStringLiteral("ゼロ"), QStringLiteral("いち"), QStringLiteral("に"),
    QStringLiteral("さん"), QStringLiteral("よん"), QStringLiteral("ご"), QStringLiteral("ろく"),
    QStringLiteral("なな"), QStringLiteral("はち"), QStringLiteral("きゅう") };

// Indexed by the letter's distance from A, so the entries must stay in alphabetical order.
const std::array<QString, 26> kLetter = { QStringLiteral("エー"), QStringLiteral("ビー"),
    QStringLiteral("シー"), QStringLiteral("ディー"), QStringLiteral("イー"), QStringLiteral("エフ"),
    QStringLiteral("ジー"), QStringLiteral("エイチ"), QStringLiteral("アイ"), QStringLiteral("ジェー"),
    QStringLiteral("ケー"), QStringLiteral("エル"), QStringLiteral("エム"), QStringLiteral("エヌ"),
    QStringLiteral("オー"), QStringLiteral("ピー"), QStringLiteral("キュー"), QStringLiteral("アール"),
    QStringLiteral("エス"), QStringLiteral("ティー"), QStringLiteral("ユー"), QStringLiteral("ブイ"),
    QStringLiteral("ダブリュー"), QStringLiteral("エックス"), QStringLiteral("ワイ"),
    QStringLiteral("ゼット") };

bool AllOf(QStringView s, bool (*test)(char16_t))
{
    // An empty run would otherwise pass any test, and Compose would take an empty token for a
    // number.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!test(c.unicode()))
            return false;
    return true;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsAsciiMark(char16_t c)
{
    // The printable ASCII characters 0x21 to 0x7E without digits and letters; the space is not a
    // mark.
    return c > u' ' && c < 0x7F && !IsDigit(c) && !IsLetter(c);
}

bool IsKana(char16_t c)
{
    // Hiragana, katakana and the long-vowel mark 0x30FC. The middle dot 0x30FB between them is
    // left out because it is punctuation.
    return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FA) || c == 0x30FC;
}

// One group of up to four digits, without its unit (万, 億 ...).
QString GroupReading(QStringView group, bool higher)
{
    // Adds a piece for each non-zero digit from the left: 3605 gives さんぜん, ろっぴゃく, nothing for the
    // 0, then ご. A group of zeros returns an empty text, which NumberReading relies on to leave
    // out the unit.
    QString out;
    const qsizetype n = group.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int d = group[i].unicode() - u'0';
        const qsizetype place = n - 1 - i; // 3 thousands ... 0 ones
        if (d == 0)
            continue;
        switch (place) {
        case 3:
            // A leading one is spoken only before a unit: 1000 is せん, but 10000000 is いっせんまん. The
            // digits 3 and 8 change the sound and need their own forms.
            out += d == 1 ? (higher ? QStringLiteral("いっせん") : QStringLiteral("せん"))
                : d == 3  ? QStringLiteral("さんぜん")
                : d == 8  ? QStringLiteral("はっせん")
                          : kDigit[static_cast<size_t>(d)] + QStringLiteral("せん");
            break;
        case 2:
            // Here 3, 6 and 8 change the sound, and a one is not spoken.
            out += d == 1 ? QStringLiteral("ひゃく")
                : d == 3  ? QStringLiteral("さんびゃく")
                : d == 6  ? QStringLiteral("ろっぴゃく")
                : d == 8  ? QStringLiteral("はっぴゃく")
                          : kDigit[static_cast<size_t>(d)] + QStringLiteral("ひゃく");
            break;
        case 1:
            // The one is dropped before じゅう: 10 is じゅう, 20 is にじゅう.
            out += (d == 1 ? QString() : kDigit[static_cast<size_t>(d)]) + QStringLiteral("じゅう");
            break;
        default:
            out += kDigit[static_cast<size_t>(d)];
        }
    }
    return out;
}

// Punctuation and symbols as the voice should take them: a pause, an end,
// a word, or nothing.
QString SymbolReading(const QString& s)
{
    static const QString pause = QStringLiteral("、");
    static const QString end = QStringLiteral("。");
    if (s == QStringLiteral("、") || s == QStringLiteral(",") || s == QStringLiteral("・")
        || s == QStringLiteral("/"))
        return pause;
    if (s == QStringLiteral("。") || s == QStringLiteral(".") || s == QStringLiteral("!")
        || s == QStringLiteral("?"))
        return end;
    // Both signs are needed: compatibility normalisation turns the full-width tilde into the plain
    // one but leaves the wave dash alone.
    if (s == QStringLiteral("~") || s == QStringLiteral("〜"))
        return QStringLiteral("から");
    if (s == QStringLiteral("ー"))
        return s;
    return {}; // brackets, quotes, marks: not spoken
}

} // namespace

QString SpeechReading::Normalize(const QString& text)
{
    QString n = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(n.size());
    for (QChar c : n) {
        // Line breaks and tabs are controls too, so the texts on either side of them are joined
        // without a gap.
        if (c.unicode() == 0xFFFD || c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    return out;
}

QString SpeechReading::NumberReading(QStringView digits)
{
    if (digits.isEmpty())
        return {};
    // 007 becomes ゼロゼロなな. Sixteen digits fill the four units below; a seventeenth would need a
    // unit the table lacks. A single 0 goes on to the grouping. The digits must be plain 0 to 9,
    // since their distance from 0 indexes the table.
    if ((digits.size() > 1 && digits[0] == u'0') || digits.size() > 16) {
        QString out;
        for (QChar c : digits)
            out += kDigit[static_cast<size_t>(c.unicode() - u'0')];
        return out;
    }
    static const std::array<QString, 4> unit
        = { QString(), QStringLiteral("まん"), QStringLiteral("おく"), QStringLiteral("ちょう") };
    QString out;
    bool any = false;
    const qsizetype n = digits.size();
    // Rounded up, so the leftmost group may be short: 12345 makes two groups.
    const qsizetype groups = (n + 3) / 4;
    for (qsizetype g = 0; g < groups; ++g) {
        // For 12345 the first pass has stop 1 and start 0, giving "1"; the second has stop 5 and
        // start 1, giving "2345".
        const qsizetype endFromRight = (groups - 1 - g) * 4;
        const qsizetype stop = n - endFromRight;
        const qsizetype start = std::max<qsizetype>(0, stop - 4);
        const QString group = GroupReading(digits.mid(start, stop - start), g + 1 < groups);
        // A group of zeros must not leave its unit behind: 100000000 is いちおく, with no まん.
        if (group.isEmpty())
            continue;
        any = true;
        const size_t u = static_cast<size_t>(groups - 1 - g);
        out += group + unit[u]; // 10000: いち + まん
    }
    // No group spoke, which happens for the single digit 0.
    return any ? out : kDigit[0];
}

QString SpeechReading::Compose(const std::vector<SpeechToken>& tokens)
{
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SpeechToken& t = tokens[i];
        const QString& s = t.surface;
        const bool afterNoun = i > 0 && tokens[i - 1].partOfSpeech == QStringLiteral("名詞");
        // Digits and letters are tested before the part of speech, so they are spelled out
        // whatever the dictionary says of them.
        if (AllOf(s, IsDigit)) {
            out += NumberReading(s);
        } else if (AllOf(s, IsLetter)) {
            // JR becomes ジェーアール. Upper-casing keeps the index within the 26 entries.
            for (QChar c : s)
                out += kLetter[static_cast<size_t>(c.toUpper().unicode() - u'A')];
        } else if (afterNoun && (s == QStringLiteral("行き") || s == QStringLiteral("行"))) {
            out += QStringLiteral("ゆき"); // a destination: 駅前行き
        } else if (t.partOfSpeech == QStringLiteral("記号") || AllOf(s, IsAsciiMark)) {
            for (QChar c : s) // marks come grouped: "!("
                out += SymbolReading(QString(c));
        } else if (s == QStringLiteral("ヶ") || s == QStringLiteral("ヵ")) {
            out += QStringLiteral("が"); // 清水ヶ丘: the small ke of place names
        } else if (AllOf(s, IsKana)) {
            // Kana stays as written; only the particles は and へ are spoken
            // わ and え.
            if (t.partOfSpeech == QStringLiteral("助詞") && s == QStringLiteral("は"))
                out += QStringLiteral("わ");
            else if (t.partOfSpeech == QStringLiteral("助詞") && s == QStringLiteral("へ"))
                out += QStringLiteral("え");
            else
                out += s;
        } else if (!t.pronunciation.isEmpty()) {
            out += t.pronunciation;
        } else {
            out += s; // unknown to the dictionary: as written
        }
    }
    return out;
}
