/*
 * Seeds four settings in the store, then fills the board's picture slots and sets its header
 * labels through the board's own setters.
 */
#include "frame/ApplyDefaults.h"

#include "frame/Form1.h"
#include "settings/SettingsStore.h"

namespace BoardStart {

void ApplyDefaults(SettingsStore& settings, Form1& board)
{
    settings.SetInt(Setting::Check1, 1);
    settings.SetInt(Setting::Command5_0, 0xFFFFFF);
    settings.SetInt(Setting::Command5_1, 0xC0FFC0);
    settings.SetInt(Setting::Command5_2, 0x80C0FF);

    // One built-in panel serves every backlight state.
    board.SetImgRes(0, board.BuiltInPanel());
    // Slot 0 has to be filled by now: an empty slot yields a null image, and the board would paint
    // plain grey.
    board.SetBoardPicture(board.ImgRes(0));
    board.SetImgRes(1, board.ImgRes(0));
    board.SetImgRes(2, board.ImgRes(0));

    board.SetHeaderScheme(0, 0);
}

} // namespace BoardStart
