#pragma once
// The system typefaces the windows name ("ＭＳ ゴシック" and the rest) and the
// installed faces that stand in for them.
#include <QString>

namespace Typefaces {

// Maps the names onto the IPA faces by font substitution. Idempotent.
void Install();

// The installed family to ask for when a window names `family`: the family
// itself when it is installed, else its first installed substitute, else the
// name unchanged. Asking by the installed name spares the toolkit a fallback
// search through every font for each size and weight. Resolved once per
// name, from the font configuration: it does not wait for the toolkit's
// font list.
QString Face(const QString& family);

} // namespace Typefaces
