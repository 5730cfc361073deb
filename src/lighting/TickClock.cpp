/*
 * Gives the system millisecond tick: steady_clock time since its epoch, cut to 32 bits, so
 * readings wrap every 2^32 ms.
 */
#include "lighting/TickClock.h"

#include <chrono>

namespace {

class CSteadyTickClock final : public ITickClock
{
public:
    std::uint32_t NowMs() const override
    {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
};

} // namespace

ITickClock &SystemTickClock()
{
    static CSteadyTickClock clock;
    return clock;
}
