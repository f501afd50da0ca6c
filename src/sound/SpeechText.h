#pragma once
// An announcement is read and spoken piece by piece, so that what one costs
// while it is spoken does not grow with its length: a piece ends after a
// sentence, else after a pause, else where a word is least likely to be cut.
#include <QStringView>

namespace SpeechText {

// Most characters read and synthesised at once: a long announcement of a
// real route (a few hundred characters) is one piece.
constexpr qsizetype kPieceChars = 1000;

// The length of the first piece of `text`: all of it when it has at most
// `maxChars` characters, never more than that otherwise (and never less
// than one character), and never inside a surrogate pair.
qsizetype PieceLength(QStringView text, qsizetype maxChars = kPieceChars);

} // namespace SpeechText
