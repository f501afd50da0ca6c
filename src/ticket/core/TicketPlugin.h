#pragma once
// Ticket plug-ins: a JSON text that describes a numbered ticket (its size, what
// it can print, remarks, company names and the elements drawn on it). This is
// the reader and the renderer; no file is ever run as code.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace TicketPlugin {

constexpr int kFormatVersion = 1;
// Bounds that keep any file cheap to read and to draw.
constexpr qint64 kMaxFileBytes = 256 * 1024;
constexpr int kMaxSide = 1024; // ticket width and height, pixels
constexpr int kMaxCoordinate = 4096; // element coordinates, either sign
constexpr int kMaxElements = 256;
constexpr int kMaxTextChars = 512; // one template or company name
constexpr int kMaxCommentChars = 8192;
constexpr int kMaxCompanies = 64;
// Texts of one drawing together: characters times the square of their size.
// A real ticket uses a few percent of it; texts past it are left out, so no
// description can make a step draw for long.
constexpr qint64 kMaxTextArea = 1024LL * 64 * 64;

// The capability record, in the order of the library call's record.
struct Record {
    qint32 Reserved = 0; // the format version
    qint32 PrevWidth = 0;
    qint32 PrevHeight = 0;
    qint32 CanDate = 0;
    qint32 CanTime = 0;
    qint32 CanRoute = 0;
    qint32 CanStopName = 0;
    qint32 CanBarcode = 0;
    qint32 BarcodeCount = 0;
    qint32 RouteMax = 0;
    qint32 BarcodeMode = 0;
    qint32 StopFrom = 0;
    qint32 StopTo = 0;
    qint32 CorpSwitch = 0;
};

// What one drawing call hands over.
struct Fields {
    QString stopName;
    QString date; // MM-dd-yyyy or yyyy/MM/dd, as the caller chose
    QString time; // hh:mm:ss
    qint32 route = 0;
    qint16 ticketNo = 0;
    qint16 stopSeq = 0;
    qint16 corpIndex = -1;
};

enum class Field {
    Literal,
    Ticket,
    Stop,
    Date,
    Time,
    Route,
    Position,
    Company,
    Code,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second
};

// A text with {field} or {field:N} (zero-padded to N digits) placeholders.
struct Template {
    struct Part {
        Field field = Field::Literal;
        QString literal;
        int pad = 0;
    };
    std::vector<Part> parts;
};

enum class Font { Gothic, PGothic, Mincho, PMincho };
enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Fit { None, Condense, Fixed };
enum class Symbology { Codabar, Itf, Code128, Qr };

struct Element {
    enum class Kind { Text, Line, Box, Fill, Barcode } kind = Kind::Fill;
    int x = 0, y = 0, w = 0, h = 0; // a line runs from (x, y) to (x + w, y + h)
    QRgb color = qRgb(0, 0, 0);
    int lineWidth = 1;
    // Text and barcode.
    Template text;
    // Text only.
    Font font = Font::Gothic;
    int size = 12; // pixels
    bool bold = false;
    Align align = Align::Left;
    VAlign valign = VAlign::Middle;
    Fit fit = Fit::None;
    int cells = 0; // Fixed: number of cells, 0 for one per character
    // Barcode only.
    Symbology symbology = Symbology::Code128;
};

struct Plugin {
    Record record;
    QString comment;
    QStringList companies;
    int direction = 0; // the flag of the route-number barcode scheme
    QRgb paper = qRgb(255, 255, 255);
    std::vector<Element> elements;
};

using ReadResult = IoResult<Plugin>;

// Reads a description; a refusal's message names the key and the reason.
ReadResult Parse(const QByteArray& bytes);
ReadResult ReadFile(const QString& path);

// The text of a template for these fields.
QString Expand(const Template& t, const Plugin& plugin, const Fields& fields);
// The company name drawn for an index: out of range (-1 included) gives the first.
QString CompanyName(const Plugin& plugin, int index);
// The barcode number: the ticket number (serial scheme, BarcodeMode 1), or the
// route number, the direction flag and the ticket number.
QString BarcodeCode(const Plugin& plugin, const Fields& fields);
// Barcodes are drawn only for tickets and routes in the plug-in's ranges.
bool BarcodeInRange(const Plugin& plugin, const Fields& fields);

// Draws the ticket with its top left corner at the painter's origin, clipped
// to the ticket's size.
void Draw(const Plugin& plugin, const Fields& fields, QPainter& painter);

// Family name of an IPA face.
QString FontFamily(Font font);

} // namespace TicketPlugin
