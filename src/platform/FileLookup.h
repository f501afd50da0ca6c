#pragma once
// Finding a data file by name: as given first, then the same name in another
// case, since the files often come from systems that ignore case.
#include <QString>

namespace FileLookup {

// `dir` is empty (the working directory) or ends with "/". Returns dir + name
// when that exists, else the first entry of `dir` (in name order) equal to
// `name` ignoring case, else dir + name. The folder is listed once while it
// stays unchanged, so a large folder costs one pass, not one per look-up.
QString FindIgnoringCase(const QString& dir, const QString& name);

// Folder text with "/" appended when it is not empty and lacks one.
QString WithSeparator(const QString& folder);
// Decimal value of the leading digits (leading zeros dropped); empty gives 0.
// A route or section entry names its files by this number ("12.hy3").
int NumberOf(const QString& digits);

} // namespace FileLookup
