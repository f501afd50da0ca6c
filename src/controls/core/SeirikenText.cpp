/*
 * Supplies the captions of numbered labels and the list entries describing each labelling scheme.
 * NumberingOf decides which labels are numbered and by what offset, Label1Text gives the wording
 * for schemes that leave label 1 out, and SchemeItems combines fixed wording with the last number
 * of each scheme.
 */
#include "controls/core/SeirikenText.h"

namespace SeirikenText {

// Schemes come in pairs that share a text and differ only in their offset.
QString Label1Text(int scheme)
{
    switch (scheme) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

QString NumberText(int number, bool zeroPrefix)
{
    QString text = QString::number(number);
    if (zeroPrefix && number >= 0 && number < 10)
        text.prepend(QLatin1Char('0'));
    // Runs after the zero is prepended so that it is widened too: 5 becomes "05", then "０５". A
    // minus sign stays as it is.
    for (QChar& c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    return text;
}

Numbering NumberingOf(int scheme)
{
    if (scheme < 0 || scheme >= kSchemes)
        return {};
    if (scheme == 0)
        return { true, 1, 0 };
    if (scheme == 1)
        return { true, 1, -1 };
    // Label 2 is the first numbered one: it shows 1 in even schemes and 2 in odd ones.
    return { true, 2, scheme % 2 == 0 ? -1 : 0 };
}

QStringList SchemeItems()
{
    static const char16_t* const kLiterals[kSchemes]
        = { u"1,2,3...", u"0,1,2...", u"「なし」、1,2...", u"「なし」、2,3...", u"「無券」、1,2...",
              u"「無券」、2,3...", u"「券なし」、1,2...", u"「券なし」、2,3...", u"「券無し」、1,2...",
              u"「券無し」、2,3...", u"(無地)、1,2...", u"(無地)、2,3..." };
    QStringList items;
    for (int s = 0; s < kSchemes; ++s) {
        const Numbering n = NumberingOf(s);
        // The number added is what label 126 shows: 126 for scheme 0, 125 for scheme 2. The
        // literals must stay in scheme order.
        QString item = QString::fromUtf16(kLiterals[s]) + QLatin1Char(' ') + QString::number(126 + n.offset);
        if (s == 0)
            item += QStringLiteral(" （既定の表示）");
        items << item;
    }
    return items;
}

} // namespace SeirikenText
