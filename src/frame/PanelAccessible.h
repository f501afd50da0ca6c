#pragma once
// The panel's own widgets as screen readers see them: the scroll bars run
// backwards (2000 at the left end, 1 at the right), so their value for a
// reader is the one their label shows, not the toolkit's position.
namespace PanelAccessible {

// Registers the interfaces with the toolkit; once is enough, more is harmless.
void Install();

} // namespace PanelAccessible
