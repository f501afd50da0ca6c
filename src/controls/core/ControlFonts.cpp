/*
 * Registers Qt font substitutes for three Japanese MS families; the function-local static makes
 * the first Install call do the work and later calls nothing.
 */
#include "controls/core/ControlFonts.h"

#include <QFont>
#include <QString>

namespace ControlFonts {

void Install()
{
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        return true;
    }();
    (void)done;
}

} // namespace ControlFonts
