/*
 * Keeps a software equaliser sink in front of a master sink on the sound server through
 * CPulseClient. Apply loads a module-ladspa-sink named from the process id and a generation
 * counter, moves application streams onto it and takes the default sink if the master held it. A
 * new curve loads the new sink before moving streams and the default across and unloading the old
 * one. Remove reverses this from m_master, m_sinkName and m_tookDefault, and RemoveLeftOvers
 * undoes sinks whose named process has ended.
 */
#include "headset/sdk/EqualiserSink.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Gives PA_INVALID_INDEX when no listed sink has this name, which callers take as nothing to do.
std::uint32_t SinkIndex(CPulseClient &pulse, const std::string &name)
{
    std::vector<CPulseClient::Device> sinks;
    pulse.ListSinks(sinks);
    for (const CPulseClient::Device &d : sinks) {
        if (d.name == name)
            return d.index;
    }
    return PA_INVALID_INDEX;
}

// The value of key=value in a module's argument ("" when absent).
std::string Argument(const std::string &argument, const std::string &key)
{
    std::size_t at = 0;
    // A match counts only at the start or after a space, so key "master" is not found inside
    // "x_master=". For "sink_name=a master=b", key "master" gives "b"; without a following space
    // the value runs to the end.
    while ((at = argument.find(key + "=", at)) != std::string::npos) {
        if (at == 0 || argument[at - 1] == ' ') {
            const std::size_t start = at + key.size() + 1;
            return argument.substr(start, argument.find(' ', start) - start);
        }
        ++at;
    }
    return {};
}

// The process that made an equaliser sink "<prefix>_<pid>_<n>" is gone.
bool Orphaned(const std::string &sink)
{
    // Skips the prefix and its underscore; strtol stops at the next '_', so "<prefix>_123_4" gives
    // pid 123.
    const std::size_t start = std::string(CEqualiserSink::kSinkPrefix).size() + 1;
    if (sink.size() <= start)
        return true;
    const long pid = std::strtol(sink.c_str() + start, nullptr, 10);
    if (pid <= 0)
        return true;
    // Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH
    // counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool SafeSinkName(const std::string &name)
{
    // Sink names go into a module argument: nothing that could end the
    // value or add another key.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' || c == '@';
    });
}

} // namespace

void CEqualiserSink::MoveStreams(const std::string &from, const std::string &to)
{
    const std::uint32_t source = SinkIndex(m_pulse, from);
    if (source == PA_INVALID_INDEX)
        return;
    // The streams of applications move; those of modules that feed a sink
    // (another program's equaliser, a loopback) stay put. Applications'
    // streams belong to the protocol module they connected through.
    std::vector<CPulseClient::Module> modules;
    m_pulse.ListModules(modules);
    // A stream with no owner module counts as an application's; an owner missing from the module
    // list does not.
    auto application = [&](std::uint32_t owner) {
        if (owner == PA_INVALID_INDEX)
            return true;
        for (const CPulseClient::Module &m : modules) {
            if (m.index == owner)
                return m.name.find("protocol") != std::string::npos;
        }
        return false;
    };
    std::vector<CPulseClient::Stream> streams;
    m_pulse.ListStreams(streams);
    for (const CPulseClient::Stream &s : streams) {
        if (s.sink == source && application(s.ownerModule))
            m_pulse.MoveStream(s.index, to);
    }
}

bool CEqualiserSink::Apply(const std::string &master, bool on, const Gains &gains)
{
    if (!on) {
        Remove();
        return true;
    }
    // Refused before any server change, so the routing is untouched.
    if (!SafeSinkName(master))
        return false;
    Gains clamped{};
    for (int b = 0; b < kBands; ++b)
        clamped[b] = std::clamp(gains[b], kMinGain, kMaxGain);
    // Comparing clamped gains means a request of 30 dB matches a kept 24 dB and reloads nothing.
    if (m_module && m_master == master && m_gains == clamped)
        return true;
    // The old equaliser goes first so its streams return to the old master; the else branch below
    // then takes over the new master.
    if (m_module && m_master != master)
        Remove();

    std::string controls;
    for (int b = 0; b < kBands; ++b)
        controls += (b == 0 ? "" : ",") + std::to_string(clamped[b]);
    // The process in the name tells a left-over from another program's.
    const std::string name = std::string(kSinkPrefix) + "_" + std::to_string(::getpid()) + "_" +
                             std::to_string(++m_generation);
    const std::optional<std::uint32_t> module = m_pulse.LoadModule(
        "module-ladspa-sink", "sink_name=" + name + " master=" + master +
                                  " plugin=caps label=Eq10 control=" + controls +
                                  " sink_properties=device.description=Headset_equaliser");
    // Nothing has moved yet, so a failed load leaves any current equaliser in place.
    if (!module)
        return false;

    if (m_module) {
        // A new curve: the streams go from the old equaliser to the new one.
        MoveStreams(m_sinkName, name);
        if (m_tookDefault)
            m_pulse.SetDefaultSink(name);
        m_pulse.UnloadModule(*m_module);
    } else {
        MoveStreams(master, name);
        // Short-circuit: the default is only taken when the master held it, and only recorded if
        // setting it succeeded.
        m_tookDefault = m_pulse.DefaultSink() == master && m_pulse.SetDefaultSink(name);
    }
    m_module = module;
    m_master = master;
    m_sinkName = name;
    m_gains = clamped;
    return true;
}

void CEqualiserSink::Remove()
{
    if (!m_module)
        return;
    // The default is only given back while it is still the equaliser, keeping a later user choice.
    if (m_tookDefault && m_pulse.DefaultSink() == m_sinkName)
        m_pulse.SetDefaultSink(m_master);
    // Streams leave before the unload so they go to the master.
    MoveStreams(m_sinkName, m_master);
    m_pulse.UnloadModule(*m_module);
    m_module.reset();
    m_sinkName.clear();
    m_tookDefault = false;
}

void CEqualiserSink::RemoveLeftOvers()
{
    std::vector<CPulseClient::Module> modules;
    if (!m_pulse.ListModules(modules))
        return;
    for (const CPulseClient::Module &m : modules) {
        const std::string sink = Argument(m.argument, "sink_name");
        if (m.name != "module-ladspa-sink" || sink.rfind(kSinkPrefix, 0) != 0 || !Orphaned(sink))
            continue;
        const std::string master = Argument(m.argument, "master");
        // Without a master argument, streams and the default stay and the module is unloaded
        // anyway.
        if (m_pulse.DefaultSink() == sink && !master.empty())
            m_pulse.SetDefaultSink(master);
        if (!master.empty())
            MoveStreams(sink, master);
        m_pulse.UnloadModule(m.index);
    }
}
