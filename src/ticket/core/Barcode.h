#pragma once
// Barcode symbols encoded by libzint into a matrix of modules. The library
// is opened at the first barcode, so a start-up that draws none maps none.
#include "platform/IoResult.h"
#include "ticket/core/TicketPlugin.h"

#include <QString>
#include <vector>

namespace TicketPlugin {

struct BarcodeMatrix {
    int rows = 0; // 1 for the linear symbologies
    int cols = 0;
    std::vector<bool> modules; // row after row; true is a bar or dark square
    bool At(int row, int col) const { return modules[static_cast<size_t>(row * cols + col)]; }
};

// The modules of `data` in the symbology; a refusal carries libzint's reason,
// or says that the library is missing and which package brings it.
IoResult<BarcodeMatrix> EncodeBarcode(Symbology symbology, const QString& data);

// Empty when the library file (by default the one the program was built
// against) opens with the calls used here, else the message for the user.
QString BarcodeLibraryMissing(const char* fileName = nullptr);

} // namespace TicketPlugin
