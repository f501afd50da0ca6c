#pragma once

#include <thread>

// Loads the font configuration and its caches on a thread of its own while
// the program connects to the display and builds its first windows; Wait()
// before the first text is laid out, so that the toolkit finds it loaded
// instead of loading it a second time.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
    void Wait();

private:
    std::thread thread_;
};

// Builds the toolkit's list of installed fonts on a thread of its own once the
// application object exists, while the board's controls are made (much of that
// time the main thread waits on the accessibility bus). The first text measured
// waits for it under the toolkit's own lock, so nothing is built twice.
class FontListWarmUp {
public:
    FontListWarmUp();
    ~FontListWarmUp();
    FontListWarmUp(const FontListWarmUp&) = delete;
    FontListWarmUp& operator=(const FontListWarmUp&) = delete;

private:
    std::thread thread_;
};
