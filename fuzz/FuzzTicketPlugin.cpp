// libFuzzer target for the ticket plug-in reader and renderer: any bytes must
// give a plug-in or a reason, and a plug-in must draw within its own size.
#include "ticket/core/TicketPlugin.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

// fontconfig keeps its font cache until exit; only its allocations are left
// out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts need an application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TicketPlugin::ReadResult r = TicketPlugin::Parse(bytes);
    if (!r) {
        if (r.error().message.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    const TicketPlugin::Record& rec = r.value().record;
    if (rec.PrevWidth < 1 || rec.PrevHeight < 1 || rec.PrevWidth > TicketPlugin::kMaxSide
        || rec.PrevHeight > TicketPlugin::kMaxSide)
        __builtin_trap();
    QImage img(rec.PrevWidth + 2, rec.PrevHeight + 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    TicketPlugin::Fields f;
    f.stopName = QStringLiteral("停留所名がとても長い停留所");
    f.date = QStringLiteral("12-24-2008");
    f.time = QStringLiteral("08:15:42");
    f.route = 12;
    f.ticketNo = 7;
    f.stopSeq = 3;
    f.corpIndex = 1;
    {
        QPainter p(&img);
        TicketPlugin::Draw(r.value(), f, p);
    }
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, rec.PrevHeight + 1) != QColor(Qt::green).rgb())
            __builtin_trap(); // drawn below the ticket
    return 0;
}
