/*
 * Hands out one shared source whose Next draws from a per-thread minstd generator, each seeded
 * once from std::random_device.
 */
#include "lighting/RandomSource.h"

#include <random>

namespace {

class CThreadRandomSource final : public IRandomSource
{
public:
    std::uint32_t Next() override
    {
        thread_local std::minstd_rand generator{std::random_device{}()};
        return std::uint32_t(generator());
    }
};

} // namespace

IRandomSource &SystemRandomSource()
{
    static CThreadRandomSource source;
    return source;
}
