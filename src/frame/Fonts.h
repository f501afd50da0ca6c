#pragma once
// Maps the board's typeface names onto the installed IPA fonts.
void InstallFontSubstitutes();
