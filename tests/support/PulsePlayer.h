#pragma once

// Test helpers for a real PulseAudio server (scripts/test starts one with the
// null sink "ci_sink"): plays generated 16-bit mono audio into the default
// sink on a thread of its own, and runs pactl.

#include <pulse/error.h>
#include <pulse/simple.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pulsetest {

// Whether a server is reachable (pactl info answers).
inline bool ServerReachable()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

// What a command prints on stdout.
inline std::string Run(const std::string &command)
{
    std::string out;
    if (FILE *p = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        ::pclose(p);
    }
    return out;
}

// The record streams the server has (one "Source Output #" block each).
inline int RecordStreams()
{
    const std::string list = Run("pactl list short source-outputs 2>/dev/null");
    int lines = 0;
    for (char c : list)
        lines += c == '\n';
    return lines;
}

// Sample i at 48 kHz.
using Signal = std::function<std::int16_t(std::uint64_t i)>;

inline Signal Sine(double hz, double amplitude)
{
    return [=](std::uint64_t i) {
        return std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / 48000)));
    };
}

inline Signal Square(double hz)
{
    return [=](std::uint64_t i) {
        return std::fmod(double(i) * hz / 48000, 1.0) < 0.5 ? std::int16_t(32767)
                                                            : std::int16_t(-32767);
    };
}

inline Signal Silence()
{
    return [](std::uint64_t) { return std::int16_t(0); };
}

// Plays signal into sink (null: the default sink) until destroyed.
class CPlayer
{
public:
    explicit CPlayer(Signal signal, const char *sink = nullptr) : m_signal(std::move(signal))
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 48000, 1};
        int error = 0;
        m_simple = pa_simple_new(nullptr, "vornel test player", PA_STREAM_PLAYBACK, sink, "tone",
                                 &format, nullptr, nullptr, &error);
        if (m_simple != nullptr)
            m_thread = std::thread([this] { Play(); });
    }
    ~CPlayer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_simple != nullptr)
            pa_simple_free(m_simple);
    }
    bool Playing() const { return m_simple != nullptr; }

private:
    void Play()
    {
        std::vector<std::int16_t> chunk(480); // 10 ms
        std::uint64_t at = 0;
        while (!m_stop) {
            for (auto &s : chunk)
                s = m_signal(at++);
            int error = 0;
            if (pa_simple_write(m_simple, chunk.data(), chunk.size() * 2, &error) < 0)
                return;
        }
    }

    Signal m_signal;
    pa_simple *m_simple = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace pulsetest
