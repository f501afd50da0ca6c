#pragma once
// Where a module loaded at run time lives: beside the executable, as the
// build puts it, else in lib/n47 beside its bin folder, as an install does;
// never looked up through the working directory.
#include <QString>

QString ModuleFile(const QString& fileName);
