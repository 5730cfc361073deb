#pragma once

#include "lighting/RandomSource.h"
#include "lighting/TickClock.h"

#include <cstdint>
#include <vector>

// A clock the test moves by hand.
class CFakeClock : public ITickClock
{
public:
    std::uint32_t NowMs() const override { return now; }
    std::uint32_t now = 0;
};

// Hands out the given numbers in turn, round and round.
class CScriptedRandom : public IRandomSource
{
public:
    explicit CScriptedRandom(std::vector<std::uint32_t> values) : m_values(std::move(values)) {}
    std::uint32_t Next() override { return m_values[m_next++ % m_values.size()]; }

private:
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
};
