#pragma once
// libzip, opened when a feed archive is first read: most runs read none, and
// the library brings libcrypto with it (1.4 MB resident at every start).
#include <QString>
#include <zip.h>

struct ZipCalls {
    zip_t* (*open)(const char*, int, int*) = nullptr;
    void (*discard)(zip_t*) = nullptr;
    zip_int64_t (*get_num_entries)(zip_t*, zip_flags_t) = nullptr;
    void (*stat_init)(zip_stat_t*) = nullptr;
    int (*stat_index)(zip_t*, zip_uint64_t, zip_flags_t, zip_stat_t*) = nullptr;
    zip_file_t* (*fopen_index)(zip_t*, zip_uint64_t, zip_flags_t) = nullptr;
    zip_int64_t (*fread)(zip_file_t*, void*, zip_uint64_t) = nullptr;
    int (*fclose)(zip_file_t*) = nullptr;
    const char* (*strerror)(zip_t*) = nullptr;
    zip_error_t* (*file_get_error)(zip_file_t*) = nullptr;
    void (*error_init_with_code)(zip_error_t*, int) = nullptr;
    const char* (*error_strerror)(zip_error_t*) = nullptr;
    void (*error_fini)(zip_error_t*) = nullptr;
    QString missing; // why there are no calls: the message for the user
};

// The library the program was built against, opened at the first call.
const ZipCalls& Zip();
// The calls of the library file `fileName`, or why there are none (for tests).
ZipCalls OpenZip(const char* fileName);
