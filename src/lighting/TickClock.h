#pragma once

#include <cstdint>

// A monotonic millisecond clock that wraps at 2^32 like the tick count the
// effects were timed with. Differences of two readings are taken in unsigned
// 32-bit arithmetic, so the wrap is harmless. Tests inject their own clock.
class ITickClock
{
public:
    virtual ~ITickClock() = default;
    virtual std::uint32_t NowMs() const = 0;
};

// The machine's monotonic clock (milliseconds since an arbitrary start).
ITickClock &SystemTickClock();
