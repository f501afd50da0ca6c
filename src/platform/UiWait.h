#pragma once
// Waits that keep the windows painting while no user input is taken.
#include <functional>

namespace UiWait {

// Runs the event loop for `ms` milliseconds; mouse, key, wheel and touch
// events that arrive meanwhile are dropped, so they do not fire afterwards.
// A request to close a window is held and made again when the outermost
// wait has ended.
void WaitWithoutInput(int ms);

// Same, until `done` returns true (polled every few milliseconds) or
// `maxMs` has passed (negative: no limit).
void WaitWithoutInputUntil(const std::function<bool()>& done, int maxMs);

// Lets queued repaints and timers run once, taking no user input.
void ProcessPendingEvents();

// True while one of the waits above is running.
bool IsWaiting();

} // namespace UiWait
