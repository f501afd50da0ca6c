/*
 * Installs Qt's Japanese translation; the translator is a child of the application, because
 * installTranslator takes no ownership and texts are looked up in it later.
 */
#include "platform/widgets/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallJapaneseQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    // qtbase carries the message-box buttons and the standard dialogs.
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
