// n47-farefile: builds fare files (*.hy3) from text and dumps or checks them.
#include "fare/DataIo.h"
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

enum Exit { Ok = 0, BadFile = 1, Usage = 2 };

QTextStream& Out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& Err()
{
    static QTextStream s(stderr);
    return s;
}

const char kUsage[] =
    "usage:\n"
    "  n47-farefile build <stops.csv> <route.hy3>   make a fare file from text\n"
    "  n47-farefile dump <route.hy3>                print a fare file as text\n"
    "  n47-farefile check <route.hy3> [section]     tell whether the program loads it\n"
    "\n"
    "Text form: UTF-8, one line per stop in running order:\n"
    "  name,ticket number,fare for ticket 1,fare for ticket 2,...\n"
    "up to 150 values (columns 127 to 150 are free data); missing values are 0.\n"
    "Empty lines and lines starting with # are skipped.\n";

int Build(const QString& csvPath, const QString& outPath)
{
    QFile in(csvPath);
    if (!in.open(QIODevice::ReadOnly)) {
        Err() << "n47-farefile: cannot read " << csvPath << ": " << in.errorString() << Qt::endl;
        return BadFile;
    }
    const FareCsvResult csv = FareCsv::Parse(in.readAll());
    if (!csv.Ok()) {
        Err() << csvPath << ": " << csv.error << Qt::endl;
        return BadFile;
    }
    const QString problem = FareFileWriter::Problem(csv.records);
    if (!problem.isEmpty()) {
        Err() << csvPath << ": " << problem << Qt::endl;
        return BadFile;
    }
    QString error;
    if (!FareFileWriter::Write(outPath, FareFileWriter::FileBytes(csv.records), &error)) {
        Err() << "n47-farefile: " << error << Qt::endl;
        return BadFile;
    }
    Out() << outPath << ": " << csv.records.size() << " stops written" << Qt::endl;
    return Ok;
}

int Dump(const QString& path)
{
    // Section 0 passes the section test, so every file with a count of 1 or more dumps.
    const FareReadResult r = DataIo::ReadFarePath(path, 0);
    if (!r.Ok()) {
        Err() << path << ": " << r.message << Qt::endl;
        return BadFile;
    }
    Out() << QString::fromUtf8(FareCsv::Format(r.records));
    Out().flush();
    return Ok;
}

int Check(const QString& path, int section)
{
    FareFileInfo info;
    const FareReadResult r = DataIo::ReadFarePath(path, section, &info);
    if (!r.Ok()) {
        Out() << path << ": refused at section " << section << ": " << r.message << Qt::endl;
        return BadFile;
    }
    Out() << path << ": " << info.count << " stops; sections 1 to " << info.count - 1 << " can be set" << Qt::endl;
    if (info.completeRecords < info.count)
        Out() << "  warning: the file ends after " << info.completeRecords << " whole stops"
              << (info.cutInRecord ? " and part of the next" : "")
              << "; the rest load with empty names and zero fares" << Qt::endl;
    if (info.trailingBytes > 0)
        Out() << "  warning: " << info.trailingBytes << " bytes after the last stop are ignored" << Qt::endl;
    if (info.namesWithBadBytes > 0)
        Out() << "  warning: " << info.namesWithBadBytes
              << QStringLiteral(" stop names hold bytes that are not code page 932 text (shown as \uFFFD)") << Qt::endl;
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Out().setEncoding(QStringConverter::Utf8);
    Err().setEncoding(QStringConverter::Utf8);

    const QStringList args = app.arguments().mid(1);
    const QString cmd = args.value(0);
    if (cmd == u"build" && args.size() == 3)
        return Build(args.at(1), args.at(2));
    if (cmd == u"dump" && args.size() == 2)
        return Dump(args.at(1));
    if (cmd == u"check" && (args.size() == 2 || args.size() == 3)) {
        int section = 1;
        if (args.size() == 3) {
            bool ok = false;
            section = args.at(2).toInt(&ok);
            if (!ok || section < 1 || section > 300) {
                Err() << "n47-farefile: the section must be a number from 1 to 300" << Qt::endl;
                return Usage;
            }
        }
        return Check(args.at(1), section);
    }
    if (cmd == u"-h" || cmd == u"--help") {
        Out() << kUsage;
        return Ok;
    }
    Err() << kUsage;
    return Usage;
}
