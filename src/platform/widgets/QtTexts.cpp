#include "platform/widgets/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseQtTexts(QCoreApplication& app)
{
    // Month and day names, the week's first day and the date formats of Qt's
    // widgets (the date picker's calendar, the file picker's dates) follow
    // the default locale, not the translation.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    // qtbase carries the message-box buttons and the standard dialogs.
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
