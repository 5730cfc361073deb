/*
 * Wraps the sound server's asynchronous client API in blocking calls. Connect builds a private
 * main loop and a context, then turns the loop until the context is ready. Each later request
 * starts a server operation whose callback writes into a local of the caller, and Wait turns the
 * same loop until that operation ends. The callbacks in the anonymous namespace only copy server
 * records into plain structs, so no server pointer is kept after its callback. A request fails at
 * once when the context is not ready, and Disconnect releases the context before its loop; the
 * destructor and each new Connect also call Disconnect.
 */
#include "headset/sdk/PulseClient.h"

#include <cstring>

namespace {

// At about 1 ms per turn, Connect waits roughly two seconds for a ready context before it gives
// up.
constexpr int kConnectTurns = 2000; // turns of at most 1 ms each

struct ListState
{
    std::vector<CPulseClient::Device> *out = nullptr;
    bool sinks = false;
};

// A key missing from the property list reads as the empty string, so such a device gets empty
// vendorId or productId.
std::string Property(pa_proplist *list, const char *key)
{
    const char *value = pa_proplist_gets(list, key);
    return value != nullptr ? value : "";
}

template <typename Info> CPulseClient::Device Describe(const Info *info)
{
    CPulseClient::Device d;
    d.index = info->index;
    d.name = info->name != nullptr ? info->name : "";
    d.vendorId = Property(info->proplist, "device.vendor.id");
    d.productId = Property(info->proplist, "device.product.id");
    for (unsigned c = 0; c < info->volume.channels; ++c)
        d.volume.push_back(info->volume.values[c]);
    d.muted = info->mute != 0;
    return d;
}

// A list callback runs once per record and once more with eol set to mark the end; that last call
// carries no record and is skipped.
void OnSink(pa_context *, const pa_sink_info *info, int eol, void *data)
{
    if (eol != 0 || info == nullptr)
        return;
    static_cast<ListState *>(data)->out->push_back(Describe(info));
}

void OnSource(pa_context *, const pa_source_info *info, int eol, void *data)
{
    if (eol != 0 || info == nullptr)
        return;
    CPulseClient::Device d = Describe(info);
    // monitor_of_sink holds a sink's index for a monitor source and PA_INVALID_INDEX for any other
    // source.
    d.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    static_cast<ListState *>(data)->out->push_back(d);
}

// Callers start success at 0, so a request whose callback never ran reads as failed.
void OnSuccess(pa_context *, int success, void *data)
{
    *static_cast<int *>(data) = success;
}

void OnStream(pa_context *, const pa_sink_input_info *info, int eol, void *data)
{
    if (eol != 0 || info == nullptr)
        return;
    static_cast<std::vector<CPulseClient::Stream> *>(data)->push_back(
        {info->index, info->sink, info->owner_module, info->name != nullptr ? info->name : ""});
}

void OnModule(pa_context *, const pa_module_info *info, int eol, void *data)
{
    if (eol != 0 || info == nullptr)
        return;
    static_cast<std::vector<CPulseClient::Module> *>(data)->push_back(
        {info->index, info->name != nullptr ? info->name : "",
         info->argument != nullptr ? info->argument : ""});
}

// The server reports a refused module load as PA_INVALID_INDEX, which LoadModule turns into
// nothing.
void OnIndex(pa_context *, std::uint32_t index, void *data)
{
    *static_cast<std::uint32_t *>(data) = index;
}

void OnServer(pa_context *, const pa_server_info *info, void *data)
{
    // A reply without a default sink leaves the caller's string as it was, which in DefaultSink is
    // empty.
    if (info != nullptr && info->default_sink_name != nullptr)
        *static_cast<std::string *>(data) = info->default_sink_name;
}

} // namespace

CPulseClient::~CPulseClient()
{
    Disconnect();
}

bool CPulseClient::Connect()
{
    // A second Connect first drops the old connection, so at most one loop and one context are
    // held.
    Disconnect();
    m_loop = pa_mainloop_new();
    if (m_loop == nullptr)
        return false;
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "headset audio settings");
    if (m_context == nullptr ||
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Disconnect();
        return false;
    }
    for (int turn = 0; turn < kConnectTurns; ++turn) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        // A failed or terminated context will not become ready, so the wait stops early instead of
        // using up every turn.
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        pa_mainloop_prepare(m_loop, 1000);
        pa_mainloop_poll(m_loop);
        pa_mainloop_dispatch(m_loop);
    }
    Disconnect();
    return false;
}

void CPulseClient::Disconnect()
{
    if (m_context != nullptr) {
        // The context is released before the loop whose API it was created with.
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop != nullptr) {
        pa_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

bool CPulseClient::Connected() const
{
    return m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

// Turns the main loop, blocking for each event, until the operation ends. A null operation means
// the request could not be sent. If the connection drops or the loop fails mid-wait, the operation
// is cancelled and false is returned, so what the callbacks filled in may be partial. The
// operation reference is dropped on every path except the null one.
bool CPulseClient::Wait(pa_operation *op)
{
    if (op == nullptr)
        return false;
    bool done = true;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if (!Connected() || pa_mainloop_iterate(m_loop, 1, nullptr) < 0) {
            pa_operation_cancel(op);
            done = false;
            break;
        }
    }
    pa_operation_unref(op);
    return done;
}

bool CPulseClient::ListSinks(std::vector<Device> &out)
{
    out.clear();
    if (!Connected())
        return false;
    ListState state{&out, true};
    return Wait(pa_context_get_sink_info_list(m_context, OnSink, &state));
}

bool CPulseClient::ListSources(std::vector<Device> &out)
{
    out.clear();
    if (!Connected())
        return false;
    ListState state{&out, false};
    return Wait(pa_context_get_source_info_list(m_context, OnSource, &state));
}

std::optional<CPulseClient::Device> CPulseClient::Source(const std::string &name)
{
    if (!Connected())
        return std::nullopt;
    std::vector<Device> found;
    ListState state{&found, false};
    // An unknown name makes the lookup fail or leaves found empty; otherwise the first record
    // found is returned.
    if (!Wait(pa_context_get_source_info_by_name(m_context, name.c_str(), OnSource, &state)) ||
        found.empty())
        return std::nullopt;
    return found.front();
}

bool CPulseClient::SetSourceVolume(const std::string &name,
                                   const std::vector<std::uint32_t> &volume)
{
    // The server takes at most PA_CHANNELS_MAX channels, and an empty volume has no channels to
    // set.
    if (!Connected() || volume.empty() || volume.size() > PA_CHANNELS_MAX)
        return false;
    pa_cvolume v;
    pa_cvolume_init(&v);
    v.channels = static_cast<std::uint8_t>(volume.size());
    for (std::size_t c = 0; c < volume.size(); ++c)
        v.values[c] = volume[c] > PA_VOLUME_MAX ? PA_VOLUME_MAX : volume[c];
    int success = 0;
    // True only when the operation finished and the server's callback reported success.
    return Wait(pa_context_set_source_volume_by_name(m_context, name.c_str(), &v, OnSuccess,
                                                     &success)) &&
           success != 0;
}

bool CPulseClient::SetSourceMute(const std::string &name, bool mute)
{
    if (!Connected())
        return false;
    int success = 0;
    return Wait(pa_context_set_source_mute_by_name(m_context, name.c_str(), mute ? 1 : 0, OnSuccess,
                                                   &success)) &&
           success != 0;
}

bool CPulseClient::ListStreams(std::vector<Stream> &out)
{
    out.clear();
    // When not connected, no request is made and out stays empty.
    return Connected() && Wait(pa_context_get_sink_input_info_list(m_context, OnStream, &out));
}

bool CPulseClient::MoveStream(std::uint32_t stream, const std::string &sink)
{
    if (!Connected())
        return false;
    int success = 0;
    return Wait(pa_context_move_sink_input_by_name(m_context, stream, sink.c_str(), OnSuccess,
                                                   &success)) &&
           success != 0;
}

bool CPulseClient::ListModules(std::vector<Module> &out)
{
    out.clear();
    return Connected() && Wait(pa_context_get_module_info_list(m_context, OnModule, &out));
}

std::optional<std::uint32_t> CPulseClient::LoadModule(const std::string &name,
                                                      const std::string &argument)
{
    if (!Connected())
        return std::nullopt;
    // Starts at PA_INVALID_INDEX so that a wait ending before the callback also yields nothing.
    std::uint32_t index = PA_INVALID_INDEX;
    if (!Wait(pa_context_load_module(m_context, name.c_str(), argument.c_str(), OnIndex, &index)) ||
        index == PA_INVALID_INDEX)
        return std::nullopt;
    return index;
}

bool CPulseClient::UnloadModule(std::uint32_t index)
{
    if (!Connected())
        return false;
    int success = 0;
    return Wait(pa_context_unload_module(m_context, index, OnSuccess, &success)) && success != 0;
}

std::string CPulseClient::DefaultSink()
{
    std::string name;
    // An empty result stands alike for no connection, a failed request or a server with no default
    // sink.
    if (Connected())
        Wait(pa_context_get_server_info(m_context, OnServer, &name));
    return name;
}

bool CPulseClient::SetDefaultSink(const std::string &name)
{
    if (!Connected())
        return false;
    int success = 0;
    return Wait(pa_context_set_default_sink(m_context, name.c_str(), OnSuccess, &success)) &&
           success != 0;
}
