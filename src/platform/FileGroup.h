#pragma once
// Writing files that belong together (a route's fare file and announcement
// table): all of them or none.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace FileGroup {

struct Item {
    QString path;
    QByteArray bytes;
    bool remove = false; // the file goes with the others instead (nothing when it is not there)
};

// Each file is written to a temporary file beside it and synced; only when
// every one is written are they renamed into place. If a rename fails, the
// files already replaced get their old contents back (or are removed when
// they did not exist), so a failure leaves every path as it was. The error
// message names the file and why.
IoStatus WriteAll(const std::vector<Item>& items);

} // namespace FileGroup
