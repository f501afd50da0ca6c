#pragma once
// The options dialog's pickers for tests: the dialog gets pickers that ask
// `answers` at the moment of use, so a test changes the answers after the
// dialog is made.
#include "settings/widgets/frmOption.h"

inline OptionPickers ForwardingPickers(OptionPickers& answers)
{
    OptionPickers p;
    p.folder = [&answers](QWidget* owner, const QString& prompt) {
        return answers.folder ? answers.folder(owner, prompt) : QString();
    };
    p.file = [&answers](QWidget* owner, const QString& filter, const QString& title) {
        return answers.file ? answers.file(owner, filter, title) : QString();
    };
    p.colour = [&answers](QWidget* owner, quint32& colour, SettingsStore::CustColorTable& table) {
        return answers.colour && answers.colour(owner, colour, table);
    };
    p.date = [&answers](QWidget* owner, QDate& date) { return answers.date && answers.date(owner, date); };
    p.openFolder = [&answers](const QString& folder) {
        return answers.openFolder ? answers.openFolder(folder) : QString();
    };
    return p;
}
