#include "platform/FileLookup.h"

#include <QDir>
#include <QFileInfo>

QString FileLookup::FindIgnoringCase(const QString& dir, const QString& name)
{
    const QString exact = dir + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries
        = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    }
    return exact;
}
