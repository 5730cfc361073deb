#pragma once

// An audio configuration library in the test process: the entry points of
// the real one as plain functions over one fake state, so a test can attach
// them to CAudioConfLib, set up devices and property values, make calls
// fail and see what the program wrote.

#include "headset/AudioConfLib.h"

#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fakeaudio {

struct Write
{
    std::uint32_t flow;
    std::uint32_t id;
    std::string name;
    std::int32_t intValue;
    float floatValue;
    int channel; // -2: no second buffer

    bool operator==(const Write &) const = default;
};

inline void PrintTo(const Write &w, std::ostream *out)
{
    *out << "{" << w.flow << ", " << w.id << ", " << w.name << ", " << w.intValue << ", "
         << w.floatValue << ", channel " << w.channel << "}";
}

struct State
{
    int initResult = 0;
    std::vector<OsConfDevice> devices[2];
    // (flow, id, name) -> decimal text; a property without a value fails to read.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::string>, std::string> values;
    std::set<std::string> failingWrites;
    std::vector<Write> writes;
    int initCalls = 0;
};

inline State &Fake()
{
    static State state;
    return state;
}

inline bool IsFloat(const std::string &name)
{
    return name.find("Volume") != std::string::npos;
}

inline int Init()
{
    ++Fake().initCalls;
    return Fake().initResult;
}
inline int UnInit()
{
    return 0;
}
inline int CreateList()
{
    return 0;
}
inline int Count(int flow, std::uint32_t *count)
{
    *count = flow == 0 || flow == 1 ? std::uint32_t(Fake().devices[flow].size()) : 0;
    return 0;
}
inline int ById(int flow, std::uint32_t index, OsConfDevice *device)
{
    if ((flow != 0 && flow != 1) || index >= Fake().devices[flow].size())
        return 1;
    *device = Fake().devices[flow][index];
    return 0;
}
inline int Control(OsConfDevice device, const char16_t *wide, void **value, void **second,
                   int direction)
{
    std::string name;
    for (std::size_t i = 0; wide[i] != 0; ++i)
        name.push_back(char(wide[i]));
    const auto key = std::make_tuple(device.flow, device.id, name);
    char *buffer = static_cast<char *>(*value);
    if (direction == 0) {
        const auto it = Fake().values.find(key);
        if (it == Fake().values.end())
            return 1;
        std::strncpy(buffer, it->second.c_str(), 1023);
        return 0;
    }
    if (Fake().failingWrites.count(name) != 0)
        return 5;
    Write w{device.flow, device.id, name, 0, 0.0f, -2};
    // A property takes an integer or a float, never both.
    if (IsFloat(name))
        std::memcpy(&w.floatValue, buffer, 4);
    else
        std::memcpy(&w.intValue, buffer, 4);
    if (second != nullptr)
        std::memcpy(&w.channel, *second, 4);
    Fake().writes.push_back(w);
    Fake().values[key] = IsFloat(name) ? std::to_string(w.floatValue) : std::to_string(w.intValue);
    return 0;
}

inline CAudioConfLib::Entries Entries()
{
    return {Init, UnInit, CreateList, Count, ById, Control};
}

// A fresh state: playback devices of the given types and one recording
// device of type 2 (id 100) whose features include voice effects.
inline void Reset(std::vector<std::uint32_t> playbackTypes)
{
    Fake() = State{};
    std::uint32_t id = 10;
    for (std::uint32_t type : playbackTypes)
        Fake().devices[0].push_back(OsConfDevice{id++, type, 0, 1});
    Fake().devices[1].push_back(OsConfDevice{100, 2, 1, 1});
    for (std::uint32_t playback = 10; playback < id; ++playback)
        Fake().values[{0, playback, "GetSupportFeature"}] = "0,0,0,0,1,0,1";
    Fake().values[{1, 100, "GetSupportFeature"}] = "131072,0,0,0,1,0,1";
}

inline void SetValue(std::uint32_t flow, std::uint32_t id, const std::string &name,
                     const std::string &text)
{
    Fake().values[{flow, id, name}] = text;
}

// The names written, in order.
inline std::vector<std::string> WrittenNames()
{
    std::vector<std::string> names;
    for (const Write &w : Fake().writes)
        names.push_back(w.name);
    return names;
}

} // namespace fakeaudio
