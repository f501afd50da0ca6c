#include "platform/Typefaces.h"

#include <QFont>
#include <QHash>
#include <QMutex>

#include <fontconfig/fontconfig.h>

namespace Typefaces {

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

namespace {

// The family as the font configuration lists it (the toolkit's font list
// is made from the same), or empty when no installed font has that name.
// Asked directly, so the answer does not wait for the toolkit's list.
QString InstalledAs(const QString& family)
{
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString found;
    for (int i = 0; fonts && i < fonts->nfont && found.isEmpty(); ++i) {
        FcChar8* value = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k) {
            const QString candidate = QString::fromUtf8(reinterpret_cast<const char*>(value));
            // The configuration also matches with blanks left out; the toolkit does not.
            if (candidate.compare(family, Qt::CaseInsensitive) == 0) {
                found = candidate;
                break;
            }
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

QString Face(const QString& family)
{
    if (family.isEmpty())
        return family;
    static QMutex mutex;
    static QHash<QString, QString> resolved;
    const QMutexLocker lock(&mutex);
    if (const auto it = resolved.constFind(family); it != resolved.constEnd())
        return *it;
    Install();
    QString face = InstalledAs(family);
    // The substitution table keeps its names in lower case.
    const QStringList substitutes = QFont::substitutes(family);
    for (auto it = substitutes.begin(); face.isEmpty() && it != substitutes.end(); ++it)
        face = InstalledAs(*it);
    if (face.isEmpty())
        face = family;
    resolved.insert(family, face);
    return face;
}

} // namespace Typefaces
