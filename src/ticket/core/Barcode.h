#pragma once
// Barcode symbols encoded by libzint into a matrix of modules.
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

// The modules of `data` in the symbology; a refusal carries libzint's reason.
IoResult<BarcodeMatrix> EncodeBarcode(Symbology symbology, const QString& data);

} // namespace TicketPlugin
