/*
 * Encodes a text with libzint and unpacks the result into a matrix with one flag per module, or
 * returns a numbered failure with its reason. The symbol is owned by a smart pointer, so it is
 * released on every return.
 */
#include "ticket/core/Barcode.h"

#include <memory>
#include <zint.h>

namespace TicketPlugin {

namespace {

int ZintType(Symbology s)
{
    switch (s) {
    case Symbology::Codabar:
        return BARCODE_CODABAR;
    case Symbology::Itf:
        return BARCODE_C25INTER;
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::Qr:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// Memory from ZBarcode_Create has to go back through ZBarcode_Delete, not through a plain delete.
struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

IoResult<BarcodeMatrix> EncodeBarcode(Symbology symbology, const QString& data)
{
    if (data.isEmpty())
        return IoResult<BarcodeMatrix>::Fail(1, QStringLiteral("the barcode data is empty"));
    const QByteArray utf8 = data.toUtf8();
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return IoResult<BarcodeMatrix>::Fail(2, QStringLiteral("out of memory"));
    symbol->symbology = ZintType(symbology);
    // Tells libzint that the bytes are UTF-8.
    symbol->input_mode = UNICODE_MODE;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
        static_cast<int>(utf8.size()));
    // Lower non-zero codes are warnings: the symbol was still made and is used.
    if (rc >= ZINT_ERROR)
        return IoResult<BarcodeMatrix>::Fail(
            3, QStringLiteral("the barcode data cannot be encoded: ") + QString::fromLatin1(symbol->errtxt));
    BarcodeMatrix m;
    m.rows = symbol->rows;
    m.cols = symbol->width;
    // The upper bounds keep the loops below within 200 rows of 144 bytes, eight modules to a byte.
    if (m.rows < 1 || m.cols < 1 || m.rows > 200 || m.cols > 144 * 8)
        return IoResult<BarcodeMatrix>::Fail(4, QStringLiteral("the barcode has no modules"));
    m.modules.resize(static_cast<size_t>(m.rows * m.cols));
    // Modules are packed lowest bit first: column 10 is bit 2 of byte 1.
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            m.modules[static_cast<size_t>(r * m.cols + c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return IoResult<BarcodeMatrix>::Ok(std::move(m));
}

} // namespace TicketPlugin
