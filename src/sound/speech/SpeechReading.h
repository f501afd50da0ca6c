#pragma once
// How Japanese text is read aloud: the rules that turn the morphemes of a
// sentence into the kana the voice speaks.
#include <QString>
#include <QStringView>
#include <vector>

struct SpeechToken {
    QString surface;
    QString partOfSpeech; // 名詞, 助詞, 記号 ...
    QString pronunciation; // katakana as spoken, empty when unknown
};

namespace SpeechReading {

// Full-width digits and letters to their plain forms, half-width kana to
// full width; characters that could not be decoded and controls removed.
QString Normalize(const QString& text);

// The reading of the tokens of one text.
QString Compose(const std::vector<SpeechToken>& tokens);

// A run of digits in words: 12 -> じゅうに. Leading zeros and runs too long
// for a number are read digit by digit.
QString NumberReading(QStringView digits);

} // namespace SpeechReading
