#pragma once
// The system typefaces the controls name, mapped to the IPA faces that stand in for them.
namespace ControlFonts {
// Idempotent; call before drawing with the names.
void Install();
} // namespace ControlFonts
