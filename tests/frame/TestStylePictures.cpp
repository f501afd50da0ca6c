// The style's group box frame comes from the compiled-in copy: a group box
// drawn maps no image plug-in, and the copy holds the file's pixels.
#include "frame/StylePictures.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTest>

namespace {

QByteArray ImagePluginsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "(no maps)";
    QByteArray found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") && !found.contains(line.mid(line.indexOf('/'))))
            found += line.mid(line.indexOf('/')) + ' ';
    return found;
}

} // namespace

class TestStylePictures : public QObject {
    Q_OBJECT
private slots:
    void groupBoxIsDrawnWithoutImagePlugins();
};

void TestStylePictures::groupBoxIsDrawnWithoutImagePlugins()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(StylePictures::Install());
    QGroupBox box(QStringLiteral("枠"));
    box.resize(200, 100);
    const QImage drawn = box.grab().toImage();
    QVERIFY(!drawn.isNull());
    QCOMPARE(ImagePluginsMapped(), QByteArray());

    // The style finds the copy under the key it gives the file ...
    const QString path = StylePictures::GroupBoxFramePath();
    QPixmap cached;
    QVERIFY(QPixmapCache::find(StylePictures::PixmapFileKey(path), &cached));
    QCOMPARE(QPixmap(path).cacheKey(), cached.cacheKey());
    // ... and it holds what the file decodes to, made into a pixmap.
    const QImage file(path);
    QVERIFY(!file.isNull());
    QCOMPARE(cached.toImage(), QPixmap::fromImage(file).toImage());
}

QTEST_MAIN(TestStylePictures)
#include "TestStylePictures.moc"
