#pragma once

// Diagnostic traces for developers. They go to stderr only when the
// environment variable VORNEL_TRACE is 1; users never see them otherwise.
bool TraceEnabled();
void Trace(const char *format, ...) __attribute__((format(printf, 1, 2)));
