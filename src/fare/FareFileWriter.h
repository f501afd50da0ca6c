#pragma once
// Builds fare files (*.hy3): a signed 16-bit count, then per stop the name's
// byte length, the name in code page 932, the ticket number and 150 values,
// all little-endian.
#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace FareFileWriter {

// One record with the name given as raw bytes (used as is).
QByteArray RecordBytes(const QByteArray& nameBytes, const FareRecord& record);

// The whole file: `count` in the count field, then every record given (the
// count need not match, so that broken files can be made on purpose). Names
// are encoded to code page 932; Problem() tells whether that loses anything.
QByteArray FileBytes(qint16 count, const std::vector<FareRecord>& records);
QByteArray FileBytes(const std::vector<FareRecord>& records);

// Why records cannot make a file the program reads back unchanged.
struct FareProblem {
    QString message; // empty when they can
    qsizetype stop = -1; // the record it is about (0 for the first), or -1 for the table as a whole
    bool None() const { return message.isEmpty(); }
};
FareProblem Problem(const std::vector<FareRecord>& records);

// Writes the bytes through a temporary file renamed over `path`, so a failed
// write leaves an older file whole. False with `error` set on failure.
bool Write(const QString& path, const QByteArray& bytes, QString* error);

} // namespace FareFileWriter
