/*
 * Loads the archive library at run time and hands out its functions as a table of pointers.
 * OpenZip either finds each name it looks up or returns a table with just the reason in `missing`,
 * so that text tells a caller whether the pointers can be used.
 */
#include "ZipLibrary.h"

#include <dlfcn.h>

namespace {

template <class F> bool Find(void* lib, const char* name, F& call)
{
    call = reinterpret_cast<F>(dlsym(lib, name));
    return call != nullptr;
}

QString MissingText(const char* fileName, const QString& why)
{
    return QStringLiteral("the archive library %1 cannot be loaded (Debian package %2): %3")
        .arg(QString::fromLocal8Bit(fileName), QStringLiteral(N47_ZIP_PACKAGE), why);
}

} // namespace

ZipCalls OpenZip(const char* fileName)
{
    ZipCalls z;
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at some
    // later call.
    void* lib = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        z.missing = MissingText(fileName, QString::fromLocal8Bit(dlerror()));
        return z;
    }
    const bool all = Find(lib, "zip_open", z.open) && Find(lib, "zip_discard", z.discard)
        && Find(lib, "zip_get_num_entries", z.get_num_entries) && Find(lib, "zip_stat_init", z.stat_init)
        && Find(lib, "zip_stat_index", z.stat_index) && Find(lib, "zip_fopen_index", z.fopen_index)
        && Find(lib, "zip_fread", z.fread) && Find(lib, "zip_fclose", z.fclose)
        && Find(lib, "zip_strerror", z.strerror) && Find(lib, "zip_file_get_error", z.file_get_error)
        && Find(lib, "zip_error_init_with_code", z.error_init_with_code)
        && Find(lib, "zip_error_strerror", z.error_strerror) && Find(lib, "zip_error_fini", z.error_fini);
    if (!all) {
        dlclose(lib);
        // Pointers already found dangle once the library is closed, so a fresh table is returned
        // in place of `z`.
        ZipCalls none;
        none.missing = MissingText(fileName, QStringLiteral("it lacks calls this program uses"));
        return none;
    }
    return z; // kept open for the rest of the run
}

const ZipCalls& Zip()
{
    // A failed load is kept too: later calls give the same message without another try.
    static const ZipCalls z = OpenZip(N47_ZIP_SONAME);
    return z;
}
