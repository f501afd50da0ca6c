#include "frame/ApplyDefaults.h"

#include "frame/Form1.h"
#include "settings/SettingsStore.h"

namespace BoardStart {

void ApplyDefaults(SettingsStore& settings, Form1& board)
{
    // The labels shown, in the backlight colours of the table.
    for (Setting key : { Setting::ShowTicketLabels, Setting::LabelColourOff, Setting::LabelColourOn1,
             Setting::LabelColourOn2 })
        settings.SetValue(key, SettingsStore::Def(key).defaultValue);

    // One built-in panel serves every backlight state.
    board.SetImgRes(0, board.BuiltInPanel());
    board.SetBoardPicture(board.ImgRes(0));
    board.SetImgRes(1, board.ImgRes(0));
    board.SetImgRes(2, board.ImgRes(0));

    board.SetHeaderScheme(0, 0);
}

} // namespace BoardStart
