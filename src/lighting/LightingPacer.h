#pragma once

#include <cstdint>

// Paces a lighting thread that sleeps until its next frame instead of waking
// every millisecond. Effects count their frame interval in ticks (2 ms of the
// clock on the mouse, one 1 ms pass on the mousepad) and the custom light
// player and the area effects advance once per pass; at each wake the pacer
// says how many ticks and passes the time since the last wake stands for.
class CLightingPacer
{
public:
    // Catching up after a long sleep (or a stalled thread) is bounded, so a
    // wake never runs more than this many passes.
    static constexpr int kMaxPasses = 64;

    explicit CLightingPacer(unsigned msPerTick) : m_msPerTick(msPerTick == 0 ? 1 : msPerTick) {}

    // Starts counting from now (after the thread slept for another reason).
    void Restart(std::uint32_t nowMs);

    struct Elapsed
    {
        int ticks = 0;  // whole ticks since the last wake; the rest carries over
        int passes = 0; // whole milliseconds, at least 1, at most kMaxPasses
    };
    Elapsed Take(std::uint32_t nowMs);

    // The frame counter of the running effect.
    // Adds ticks; true once the counter reaches interval (which it then
    // gives back).
    bool FrameDue(int ticks, int interval);
    // Milliseconds until the counter reaches interval (at least 1).
    int MsUntilFrame(int interval) const;

private:
    unsigned m_msPerTick;
    std::uint32_t m_tickMark = 0; // clock at the last whole tick
    std::uint32_t m_passMark = 0; // clock at the last whole pass
    int m_counter = 0;
};
