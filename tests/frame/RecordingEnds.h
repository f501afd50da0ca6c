#pragma once
// The frame's ends for a test: quits counted, the settings file's reading and
// writing logged, each done unless the test gives what to do instead.
#include "frame/AppFrame.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"

#include <QStringList>
#include <functional>

struct RecordingEnds : FrameEnds {
    int quits = 0;
    QStringList* log = nullptr; // "write settings", "quit"
    std::function<void(mdlIniIo&)> read; // instead of reading the file
    std::function<void(mdlIniIo&)> write; // instead of writing it
    OptionPickers pickers = OptionPickers::Library(); // handed to the options dialog when it is made

    void ReadSettingsFile(mdlIniIo& file) override
    {
        if (read)
            read(file);
        else
            FrameEnds::ReadSettingsFile(file);
    }
    void WriteSettingsFile(mdlIniIo& file) override
    {
        if (log)
            *log << QStringLiteral("write settings");
        if (write)
            write(file);
        else
            FrameEnds::WriteSettingsFile(file);
    }
    OptionPickers Pickers() const override { return pickers; }
    void Quit() override
    {
        ++quits;
        if (log)
            *log << QStringLiteral("quit");
    }
};
