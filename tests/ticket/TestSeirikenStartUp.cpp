// The whole window set started on a settings file that names a ticket
// plug-in: the plug-in is adopted again at start, and the panel's preview
// shows the ticket after a route is set.
#include "../frame/PanelWidgets.h"
#include "fare/FareController.h"
#include "fare/FareFileWriter.h"
#include "frame/AppFrame.h"
#include "frame/frmCtl.h"
#include "platform/widgets/MessageBox.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A settings file of defaults with the preview on and this plug-in chosen.
void WriteSettings(const QString& file, const QString& plugin)
{
    SettingsStore store;
    store.SetInt(Setting::UseTicketPreview, 1);
    store.SetText(Setting::TicketPlugin, plugin);
    // The store supplies a value for each defined key, and the key's number is its index in
    // `options`. The control part of the image is separate and is set by hand below.
    mdlIniIo::Image image;
    for (const SettingDef& d : SettingsStore::Definitions())
        image.options[static_cast<size_t>(d.key)] = store.Value(d.key);
    image.ctrl.PreviewOpen = 1;
    const auto bytes = mdlIniIo::Encode(image);
    QFile out(file);
    // QVERIFY returns from this helper only. The test is marked as failed, but its caller goes on
    // to the next line.
    QVERIFY(bytes.ok() && out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes.value()), bytes.value().size());
}

bool AllWhite(const QImage& img)
{
    // One pixel of another colour is enough for false. An image without pixels counts as white, so
    // the size of the preview is checked separately before this is used.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

// Both tests write a settings file into a temporary folder, start an AppFrame on it and look at
// the panel and the options dialog. They differ in the plug-in named there: the first names the
// company sample and goes on to draw tickets, the second a file that does not exist.
class TestSeirikenStartUp : public QObject {
    Q_OBJECT
private slots:
    void storedPluginIsAdoptedAndDrawn();
    void storedInvalidPluginGivesNoMessage();
};

void TestSeirikenStartUp::storedPluginIsAdoptedAndDrawn()
{
    QTemporaryDir dir;
    std::vector<FareRecord> stops(3);
    // The stops get the ticket numbers 1, 2 and 3 and different names, so moving on by one stop
    // changes what a ticket can print.
    for (int i = 0; i < 3; ++i) {
        stops[static_cast<size_t>(i)].StopName = QStringLiteral("停留所%1").arg(i + 1);
        stops[static_cast<size_t>(i)].TicketNo = static_cast<qint16>(i + 1);
    }
    QFile route(dir.filePath(QStringLiteral("12.hy3")));
    QVERIFY(route.open(QIODevice::WriteOnly));
    route.write(FareFileWriter::FileBytes(stops));
    route.close();
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    options.fareFolder = dir.path();
    // The settings have to be on disk before StartUp(), since the test expects the plug-in named
    // there to be loaded by that call.
    WriteSettings(options.settingsFile, QStringLiteral(N47_SAMPLE "/company.4SP"));

    AppFrame app(options);
    app.StartUp();
    frmCtl& panel = app.Panel();
    QCOMPARE(Widgets(panel).Combo1()->count(), 3);
    // The companies are listed but none is chosen, which is what index -1 stands for.
    QCOMPARE(Widgets(panel).Combo1()->currentIndex(), -1);
    QCOMPARE(Widgets(panel).picSeirikenPrev()->size(), QSize(224, 112));
    QCOMPARE(app.OptionDialog()->Get<QListWidget>(QStringLiteral("List1"))->count(), 10);
    QVERIFY(app.OptionDialog()
                ->Get<QPlainTextEdit>(QStringLiteral("txtPlginComment"))
                ->toPlainText()
                .startsWith(QStringLiteral("共同運行")));
    // At this point the preview already has the ticket's size but stays blank, because no route
    // has been set.
    QVERIFY(AllWhite(Widgets(panel).picSeirikenPrev()->grab().toImage()));

    FareController& ctl = app.Controller();
    for (int key : { 10, 1, 2, 11, 1 })
        ctl.CommandButton1Click(key);
    ctl.Command1Click(1); // includes the lamp test
    // grab() renders the widget into a pixmap, so the picture can be read without the window being
    // on screen.
    const QImage first = Widgets(panel).picSeirikenPrev()->grab().toImage();
    QVERIFY(!AllWhite(first));
    // Another company and the next stop: another ticket.
    Widgets(panel).Combo1()->setCurrentIndex(2);
    ctl.Command2Click(1);
    const QImage second = Widgets(panel).picSeirikenPrev()->grab().toImage();
    QVERIFY(!AllWhite(second));
    QVERIFY(second != first);
}

void TestSeirikenStartUp::storedInvalidPluginGivesNoMessage()
{
    QTemporaryDir dir;
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    WriteSettings(options.settingsFile, dir.filePath(QStringLiteral("gone.4SP")));
    MessageBox::ResetHistory();
    // The refusal is still logged at start and this line demands it. What is left out is the
    // message box that the options page shows for a refused file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("gone.4SP refused")));
    AppFrame app(options);
    app.StartUp();
    QCOMPARE(MessageBox::Count(), 0);
    QCOMPARE(Widgets(app.Panel()).Combo1()->count(), 0);
    QCOMPARE(app.OptionDialog()->Get<QListWidget>(QStringLiteral("List1"))->count(), 0);
}

QTEST_MAIN(TestSeirikenStartUp)
#include "TestSeirikenStartUp.moc"
