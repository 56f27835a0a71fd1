#pragma once
// What the desktop's C library has and the tab's (musl, as Emscripten builds it) lacks;
// included ahead of every source of the web edition.
#include <errno.h>

#ifdef __cplusplus
extern "C" {
#endif

// No rename that refuses to replace: callers fall back to looking first, as on a file system
// without the flag.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
static inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
#endif

#ifdef __cplusplus
}
#endif
