/*
 * ReleaseUnused calls glibc's malloc_trim and returns false elsewhere; Request forwards to a
 * single atomically stored handler.
 */
#include "platform/HeapTrim.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heaptrim {

namespace {

std::atomic<void (*)()> g_handler{nullptr};

} // namespace

bool ReleaseUnused()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void Request()
{
    if (void (*handler)() = g_handler.load())
        handler();
}

void SetRequestHandler(void (*handler)())
{
    g_handler.store(handler);
}

} // namespace heaptrim
