#pragma once

#include <cstdint>

// Where effects take their random numbers from. Tests inject a scripted one so
// frames are reproducible.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    virtual std::uint32_t Next() = 0;
};

// A pseudo-random source seeded from the system; each thread draws from its
// own generator, so it needs no lock.
IRandomSource &SystemRandomSource();
