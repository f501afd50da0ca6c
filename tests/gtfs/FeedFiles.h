#pragma once
// Small GTFS feeds made by tests: written as a zip archive or a folder of tables.
#include "GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace FeedFiles {

inline bool WriteZip(const QString& path, const GtfsFeedReader::Files& files)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : files) {
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

inline bool WriteFolder(const QString& dir, const GtfsFeedReader::Files& files)
{
    if (!QDir().mkpath(dir))
        return false;
    for (const auto& [name, bytes] : files) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Two routes: "A" (4 stops a1..a4, priced for every pair by a rule per
// origin except from a3, so partly) with `trips` trips, and "B" (3 stops,
// b1..b3, no rules: none). Stop a2 has a reading. `padding` rows of
// stop_times.txt for a trip no route has make the feed as large as wanted.
inline GtfsFeedReader::Files TwoRoutes(int trips = 2, int padding = 0)
{
    QByteArray tripsTxt = "route_id,trip_id,trip_headsign\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    for (int t = 1; t <= trips; ++t) {
        const QByteArray id = "A" + QByteArray::number(t);
        tripsTxt += "A," + id + ",車庫前\n";
        for (int s = 1; s <= 4; ++s)
            times += id + ",a" + QByteArray::number(s) + "," + QByteArray::number(s) + "\n";
    }
    tripsTxt += "B,B1,駅前\n";
    for (int s = 1; s <= 3; ++s)
        times += "B1,b" + QByteArray::number(s) + "," + QByteArray::number(s) + "\n";
    for (int i = 0; i < padding; ++i)
        times += "nobody,a1," + QByteArray::number(i) + "\n";
    return {
        { QStringLiteral("routes.txt"), "route_id,route_short_name,route_long_name\nA,1,中央線\nB,2,東線\n" },
        { QStringLiteral("trips.txt"), tripsTxt },
        { QStringLiteral("stops.txt"),
            "stop_id,stop_name\na1,駅前\na2,本町\na3,市役所\na4,車庫前\nb1,東口\nb2,東町\nb3,駅前\n" },
        { QStringLiteral("stop_times.txt"), times },
        { QStringLiteral("fare_attributes.txt"), "fare_id,price\nF1,170\nF2,210\nF3,250\n" },
        { QStringLiteral("fare_rules.txt"),
            "fare_id,route_id,origin_id,destination_id\n"
            "F1,A,a1,a2\nF2,A,a1,a3\nF3,A,a1,a4\nF1,A,a2,a3\nF2,A,a2,a4\nF3,A,a2,a4\n" },
        { QStringLiteral("translations.txt"), "trans_id,lang,translation\n本町,ja-Hrkt,ほんまち\n" },
    };
}

} // namespace FeedFiles
