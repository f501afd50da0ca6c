/*
 * Picks the installed path only when that file exists and the one beside the executable does not;
 * otherwise returns the latter, even if absent.
 */
#include "platform/ModuleFile.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ModuleFile(const QString& fileName)
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString beside = dir + QLatin1Char('/') + fileName;
    const QString installed = dir + QStringLiteral("/../lib/n47/") + fileName;
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}
