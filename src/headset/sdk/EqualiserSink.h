#pragma once

#include "headset/sdk/PulseClient.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The headset's equaliser done in software on the sound server: a LADSPA
// ten-band equaliser sink ("Eq10" of the "caps" plugin collection, octave
// bands 31 Hz to 16 kHz) placed in front of the headset's sink. While it is
// on, the streams that played to the headset play to the equaliser, and when
// the headset was the default sink the equaliser is; turning it off (or
// Remove) moves those streams back and gives the default back, so the
// user's routing is as it was. A new curve loads a new equaliser sink, moves
// the streams over and unloads the old one.
class CEqualiserSink
{
public:
    static constexpr int kBands = 10;
    static constexpr int kMinGain = -48; // the plugin's range, in dB
    static constexpr int kMaxGain = 24;
    using Gains = std::array<int, kBands>;

    // The name every equaliser sink starts with (such sinks are no devices
    // of their own for the library's lists).
    static constexpr const char *kSinkPrefix = "vornel_headset_eq";

    explicit CEqualiserSink(CPulseClient &pulse) : m_pulse(pulse) {}

    // The equaliser of master on (with these band gains in dB) or off.
    // False when the server refused (the plugin is not installed, the sink
    // is gone); the routing is then left as it was.
    bool Apply(const std::string &master, bool on, const Gains &gains);
    // Takes the equaliser out, the routing restored.
    void Remove();
    // Unloads equaliser sinks whose program ended without taking them out
    // (the process named in the sink is gone); their streams and the
    // default go back to the master. Other running programs' stay.
    void RemoveLeftOvers();

    bool Active() const { return m_module.has_value(); }
    const std::string &SinkName() const { return m_sinkName; }

private:
    void MoveStreams(const std::string &from, const std::string &to);

    CPulseClient &m_pulse;
    std::optional<std::uint32_t> m_module;
    std::string m_master;
    std::string m_sinkName;
    Gains m_gains{};
    bool m_tookDefault = false;
    unsigned m_generation = 0;
};
