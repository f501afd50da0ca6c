// Writes a settings file for the end-to-end run of the ticket preview: the
// defaults, with the preview switched on, the plug-in chosen, the fold-out
// open and the keypad in front.
//   n47_ticket_settings OUT.in4 PLUGIN
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: n47_ticket_settings OUT.in4 PLUGIN\n");
        return 2;
    }
    SettingsStore store;
    store.SetInt(Setting::UseTicketPreview, 1);
    store.SetText(Setting::TicketPlugin, args[2]);
    mdlIniIo::Image image;
    for (const SettingDef& d : SettingsStore::Definitions())
        image.options[static_cast<size_t>(d.key)] = store.Value(d.key);
    image.ctrl.InputFrame = 0; // keypad in front
    image.ctrl.PreviewOpen = 1;
    image.ctrl.PanelLeft = 600 * 15;
    image.ctrl.PanelTop = 500 * 15;
    const auto bytes = mdlIniIo::Encode(image);
    QFile out(args[1]);
    if (!bytes || !out.open(QIODevice::WriteOnly) || out.write(bytes.value()) != bytes.value().size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
