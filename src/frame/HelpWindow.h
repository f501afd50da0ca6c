#pragma once
// F1: every key of the panel and what it does, from the panel's key table,
// and where the manual is.
#include "platform/widgets/ControlTable.h"

#include <QWidget>

class QTableWidget;

enum class HelpControl { lblKeys, tblKeys, lblManual, cmdClose };

QString HelpControlName(HelpControl id);
ControlTable HelpWindowTable();

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The lines naming the manual: the installed man page and the README of
    // the sources, those that exist; "man N47" when neither does.
    static QString ManualText(const QString& manPage, const QString& readme);

    const ControlSet& Controls() const { return controls_; }

private:
    ControlSet controls_;
};
