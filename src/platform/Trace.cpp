/*
 * Writes printf-style developer traces to stderr, one line per call, only when VORNEL_TRACE is
 * exactly "1".
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

bool TraceEnabled()
{
    // The variable is read once, on the first call, and the result is kept for the whole run.
    static const bool enabled = [] {
        const char *value = std::getenv("VORNEL_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void Trace(const char *format, ...)
{
    if (!TraceEnabled())
        return;
    static std::mutex lock;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters; the newline is then added because it is missing.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard guard(lock);
    std::fputs(line, stderr);
    const size_t length = std::strlen(line);
    if (length == 0 || line[length - 1] != '\n')
        std::fputc('\n', stderr);
}
