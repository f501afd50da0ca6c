#pragma once
// Font work started ahead on threads of its own at start-up. Each thread is
// joined when its handle goes, at the latest.
#include <thread>

// Loads the font configuration and its caches while the program connects to
// the display and builds its first windows; join() before the first text is
// laid out, so that the toolkit finds it loaded instead of loading it a second
// time.
std::jthread LoadFontConfigurationAhead();

// Builds the toolkit's list of installed fonts once the application object
// exists, while the board's controls are made (much of that time the main
// thread waits on the accessibility bus). The first text measured waits for it
// under the toolkit's own lock, so nothing is built twice.
std::jthread BuildFontListAhead();
