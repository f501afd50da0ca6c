#pragma once
// Qt's own texts (the Yes/No/Cancel of message boxes, the pickers' labels)
// in Japanese, whatever the system's locale: the whole interface is Japanese.
class QCoreApplication;

// Makes Japanese the default locale of Qt's widgets and loads Qt's Japanese
// translations into the application; false when the translation files are
// not installed (the texts then stay English).
bool InstallJapaneseQtTexts(QCoreApplication& app);
