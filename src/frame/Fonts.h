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
