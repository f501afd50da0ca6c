// A stand-in for any shared library a program needs. Loaded, it leaves a mark
// in the file named by N47_FAKE_DEPENDENCY_MARK, so a test sees that the
// loader took it from where it should never look.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void LeaveMark()
{
    const char* path = std::getenv("N47_FAKE_DEPENDENCY_MARK");
    if (!path)
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fputs("loaded\n", f);
        std::fclose(f);
    }
}

} // namespace
