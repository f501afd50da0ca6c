#pragma once

#include <thread>

// Maps the board's typeface names onto the installed IPA fonts.
void InstallFontSubstitutes();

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

// Builds the toolkit's list of installed fonts on a thread of its own once
// the application object exists, while the windows' controls are made. The
// first text measured waits for it under the toolkit's own lock.
class FontListWarmUp {
public:
    FontListWarmUp();
    ~FontListWarmUp();
    FontListWarmUp(const FontListWarmUp&) = delete;
    FontListWarmUp& operator=(const FontListWarmUp&) = delete;
    void Wait();

private:
    std::thread thread_;
};
