/*
 * Encodes a text as a barcode through libzint, loaded at run time, and hands back its modules as a
 * matrix of bits. EncodeBarcode takes the library's entry points from a table filled once per run,
 * lets the library build a symbol and unpacks it. If loading failed, the table holds the reason,
 * and encoding is refused with that text.
 */
#include "ticket/core/Barcode.h"

#include <QtGlobal>
#include <dlfcn.h>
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

// The three calls of libzint, from the library these headers belong to.
struct Zint {
    zint_symbol* (*create)() = nullptr;
    int (*encode)(zint_symbol*, const unsigned char*, int) = nullptr;
    void (*remove)(zint_symbol*) = nullptr;
    QString missing; // why there are none
};

QString MissingText(const char* fileName, const char* why)
{
    // One arg() call fills the three places in a single pass, so a percent sign in the loader's
    // reason is not taken for another place.
    return QStringLiteral("the barcode library %1 cannot be loaded (Debian package %2): %3")
        .arg(QString::fromLocal8Bit(fileName), QStringLiteral(N47_ZINT_PACKAGE), QString::fromLocal8Bit(why));
}

Zint Open(const char* fileName)
{
    Zint z;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at the
    // first call.
    void* lib = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        z.missing = MissingText(fileName, dlerror());
        return z;
    }
    z.create = reinterpret_cast<decltype(z.create)>(dlsym(lib, "ZBarcode_Create"));
    z.encode = reinterpret_cast<decltype(z.encode)>(dlsym(lib, "ZBarcode_Encode"));
    z.remove = reinterpret_cast<decltype(z.remove)>(dlsym(lib, "ZBarcode_Delete"));
    if (!z.create || !z.encode || !z.remove) {
        // All three calls or none: a partly filled table is reset before the message is set, since
        // the reset would wipe the message too.
        z = Zint {};
        z.missing = MissingText(fileName, "it lacks ZBarcode_Create, ZBarcode_Encode or ZBarcode_Delete");
        dlclose(lib);
    }
    return z; // kept open for the rest of the run
}

// Opened at the first barcode; a missing library is told once.
const Zint& Library()
{
    // A failure is kept as well, so a library installed while the program runs is found only after
    // a restart.
    static const Zint z = [] {
        Zint opened = Open(N47_ZINT_SONAME);
        if (!opened.missing.isEmpty())
            qWarning("%s", qPrintable(opened.missing));
        return opened;
    }();
    return z;
}

} // namespace

QString BarcodeLibraryMissing(const char* fileName)
{
    return Open(fileName ? fileName : N47_ZINT_SONAME).missing;
}

IoResult<BarcodeMatrix> EncodeBarcode(Symbology symbology, const QString& data)
{
    if (data.isEmpty())
        return IoResult<BarcodeMatrix>::Fail(1, QStringLiteral("the barcode data is empty"));
    const Zint& zint = Library();
    if (!zint.missing.isEmpty())
        return IoResult<BarcodeMatrix>::Fail(5, zint.missing);
    const QByteArray utf8 = data.toUtf8();
    const auto remove = [&zint](zint_symbol* s) { zint.remove(s); };
    std::unique_ptr<zint_symbol, decltype(remove)> symbol(zint.create(), remove);
    if (!symbol)
        return IoResult<BarcodeMatrix>::Fail(2, QStringLiteral("out of memory"));
    symbol->symbology = ZintType(symbology);
    symbol->input_mode = UNICODE_MODE;
    const int rc = zint.encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
        static_cast<int>(utf8.size()));
    // Codes below ZINT_ERROR are warnings: the symbol was still made and is used.
    if (rc >= ZINT_ERROR)
        return IoResult<BarcodeMatrix>::Fail(
            3, QStringLiteral("the barcode data cannot be encoded: ") + QString::fromLatin1(symbol->errtxt));
    BarcodeMatrix m;
    m.rows = symbol->rows;
    m.cols = symbol->width;
    // Keeps the copy below inside 200 rows of 144 bytes, so at most 1152 columns.
    if (m.rows < 1 || m.cols < 1 || m.rows > 200 || m.cols > 144 * 8)
        return IoResult<BarcodeMatrix>::Fail(4, QStringLiteral("the barcode has no modules"));
    m.modules.resize(static_cast<size_t>(m.rows * m.cols));
    // Eight modules share a byte, lowest bit first: column 10 is bit 2 of byte 1.
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            m.modules[static_cast<size_t>(r * m.cols + c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return IoResult<BarcodeMatrix>::Ok(std::move(m));
}

} // namespace TicketPlugin
