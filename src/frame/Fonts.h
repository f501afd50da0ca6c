#pragma once
// Toolkit work started ahead on threads of its own at start-up: the fonts.
// Each thread is joined when its handle goes, at the latest.
#include <chrono>
#include <functional>
#include <future>
#include <thread>

// Work run ahead on a thread at idle priority, so that any thread of the
// program or of the display server that wakes on the same processor runs
// first: the program's start waits on many display round trips, and a helper
// sharing their processor at normal priority slowed them down.
class IdleAhead {
public:
    explicit IdleAhead(std::function<void()> work);

    // Whether the work is done, waiting at most `most` for it. An idle thread
    // may wait long on a busy machine, so callers bound the wait and go on.
    bool DoneWithin(std::chrono::milliseconds most);

private:
    std::future<void> done_; // started by std::async: its end waits for the work
};

// Loads the font configuration and its caches while the program connects to
// the display and builds its first windows. Wait for it before the first text
// is laid out, so that the toolkit finds it loaded instead of loading it a
// second time; past the wait the toolkit loads it itself at normal priority,
// which the font configuration's own start allows from a second thread.
IdleAhead LoadFontConfigurationAhead();

// Builds the toolkit's list of installed fonts once the application object
// exists, while the board's controls are made (much of that time the main
// thread waits on the accessibility bus). The first text measured waits for it
// under the toolkit's own lock, so nothing is built twice.
std::jthread BuildFontListAhead();
