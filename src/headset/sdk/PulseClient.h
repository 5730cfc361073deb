#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A blocking client of the sound server: lists playback devices (sinks) and
// recording devices (sources), sets a recording device's volume and mute, and
// loads modules and moves streams for the software equaliser. Each call runs
// the server exchange to its end before it returns.
class CPulseClient
{
public:
    struct Device
    {
        std::uint32_t index = 0;
        std::string name;
        std::string vendorId;              // "device.vendor.id", lower-case hex
        std::string productId;             // "device.product.id"
        bool monitor = false;              // a sink's monitor source
        std::vector<std::uint32_t> volume; // per channel, PA_VOLUME_NORM = 100 %
        bool muted = false;
    };

    // A playback stream and the sink it plays to.
    struct Stream
    {
        std::uint32_t index = 0;
        std::uint32_t sink = 0;
        std::uint32_t ownerModule = 0; // PA_INVALID_INDEX when no module owns it
        std::string name;
    };

    struct Module
    {
        std::uint32_t index = 0;
        std::string name;
        std::string argument;
    };

    CPulseClient() = default;
    ~CPulseClient();
    CPulseClient(const CPulseClient &) = delete;
    CPulseClient &operator=(const CPulseClient &) = delete;

    // Connects to the server of the session; false when none answers.
    bool Connect();
    void Disconnect();
    bool Connected() const;

    bool ListSinks(std::vector<Device> &out);
    bool ListSources(std::vector<Device> &out);
    std::optional<Device> Source(const std::string &name);
    bool SetSourceVolume(const std::string &name, const std::vector<std::uint32_t> &volume);
    bool SetSourceMute(const std::string &name, bool mute);

    bool ListStreams(std::vector<Stream> &out);
    bool MoveStream(std::uint32_t stream, const std::string &sink);
    bool ListModules(std::vector<Module> &out);
    // The loaded module's index, or nothing when the server refused it.
    std::optional<std::uint32_t> LoadModule(const std::string &name, const std::string &argument);
    bool UnloadModule(std::uint32_t index);
    std::string DefaultSink();
    bool SetDefaultSink(const std::string &name);

private:
    bool Wait(pa_operation *op);

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};
