/*
 * Runs the sound server client on a worker thread, one session at a time. Each session makes its
 * own main loop and context, asks for the default sink, then for that sink's monitor, and records
 * from it; each callback starts the next step, and any of them can end the session through Finish.
 * Loop repeats sessions: it follows a sink change at once and waits a back-off delay after a
 * failure. Samples are gathered into 1024-sample packets, analysed, and put into the mailbox. Stop
 * sets the stop event and wakes the blocking main loop under m_loopLock.
 */
#include "audio/AudioCapture.h"

#include "platform/Trace.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <pulse/pulseaudio.h>

namespace {

constexpr const char *kClientName = "VORNEL lighting";
// One packet is one transform: 1024 samples of 16-bit mono.
constexpr std::uint32_t kPacketBytes = audio::kTransformSize * sizeof(std::int16_t);

CAudioCapture *Self(void *userdata)
{
    return static_cast<CAudioCapture *>(userdata);
}

} // namespace

CAudioCapture::CAudioCapture(CAudioBinMailbox &mailbox) : m_mailbox(mailbox) {}

CAudioCapture::~CAudioCapture()
{
    Stop();
}

void CAudioCapture::Start()
{
    m_thread.Start(this, [this](const ThreadParam &param) { Loop(param); });
}

void CAudioCapture::Stop()
{
    // The stop event is set before the wakeup, so the woken loop sees StopRequested on its next
    // pass. The wakeup is needed because pa_mainloop_iterate blocks until the server has something
    // to report.
    m_thread.StopEvent().Set();
    {
        // The lock keeps RunSession from freeing the main loop between the null check and the
        // wakeup.
        std::lock_guard lock(m_loopLock);
        if (m_loop != nullptr)
            pa_mainloop_wakeup(m_loop);
    }
    m_thread.Stop(CEvent::kInfinite);
}

std::string CAudioCapture::Source() const
{
    std::lock_guard lock(m_sourceLock);
    return m_source;
}

void CAudioCapture::SetSource(const std::string &source)
{
    std::lock_guard lock(m_sourceLock);
    m_source = source;
}

void CAudioCapture::Loop(const ThreadParam &param)
{
    m_backOff.Reset();
    while (!param.StopRequested()) {
        std::uint32_t streamedMs = 0;
        const End end = RunSession(param, streamedMs);
        // Checked again after the session, so a stop that arrives while a session fails ends the
        // thread instead of counting a failure.
        if (end == End::Stopped || param.StopRequested())
            break;
        if (end == End::DefaultChanged) {
            Trace("audio capture: the default sink changed, following it");
            // A sink change is not a failure: the next session starts at once, with the delay back
            // at its first value.
            m_backOff.Reset();
            continue;
        }
        ++m_failures;
        // streamedMs lets the back-off tell a stream that ran and then failed from one that never
        // started. For example, 6000 ms of streaming resets the delay to 1000 ms, while sessions
        // that streamed 0 ms get 1000, 2000, then 4000.
        const std::uint32_t delay = m_backOff.AfterFailure(streamedMs);
        m_lastBackOff = delay;
        Trace("audio capture: trying again in %u ms", unsigned(delay));
        if (param.SleepOrStop(int(delay)))
            break;
    }
    Trace("audio capture thread stops");
}

CAudioCapture::End CAudioCapture::RunSession(const ThreadParam &param, std::uint32_t &streamedMs)
{
    pa_mainloop *loop = pa_mainloop_new();
    if (loop == nullptr)
        return End::Failed;
    {
        std::lock_guard lock(m_loopLock);
        m_loop = loop;
    }
    // These fields were left set by the previous session's callbacks; clearing m_gathered keeps
    // the last stream's samples out of the first packet.
    m_end = End::None;
    m_gathered = 0;
    m_streaming = false;
    m_sink.clear();
    std::chrono::steady_clock::time_point streamStart;

    m_context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    if (m_context != nullptr) {
        pa_context_set_state_callback(
            m_context, [](pa_context *, void *self) { Self(self)->OnContextState(); }, this);
        // Never start a sound server of our own.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Finish(End::Failed);
    } else {
        Finish(End::Failed);
    }

    bool wasStreaming = false;
    // Each pass runs one blocking iteration, in which the callbacks do all the work; the loop ends
    // when a callback, a failed iteration or a stop calls Finish.
    while (m_end == End::None) {
        if (param.StopRequested()) {
            Finish(End::Stopped);
            break;
        }
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
            Finish(End::Failed);
        // Timing starts at the first pass after the stream turned ready, not at connection, so a
        // session that never streamed reports 0 ms.
        if (m_streaming && !wasStreaming) {
            wasStreaming = true;
            streamStart = std::chrono::steady_clock::now();
        }
    }
    if (wasStreaming)
        streamedMs = std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - streamStart)
                                       .count());

    // Callbacks are detached before disconnecting so none of them reaches this object while the
    // stream and context are being released.
    if (m_stream != nullptr) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    {
        // m_loop is cleared under the lock before the loop is freed, so a concurrent Stop never
        // wakes a freed loop.
        std::lock_guard lock(m_loopLock);
        m_loop = nullptr;
    }
    pa_mainloop_free(loop);
    // The source reads empty between sessions.
    SetSource({});
    return m_end;
}

void CAudioCapture::Finish(End end)
{
    // The first reason wins: if DefaultChanged is set and the context then fails in the same
    // iteration, the session still ends as DefaultChanged, and Loop retries without back-off.
    if (m_end == End::None)
        m_end = end;
}

void CAudioCapture::OnContextState()
{
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY: {
        // Server events are subscribed to so that a change of default sink is seen: each one asks
        // for the server info again, and OnServerInfo compares the sink it reports.
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context *, pa_subscription_event_type_t type, std::uint32_t, void *self) {
                const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
                if (facility != PA_SUBSCRIPTION_EVENT_SERVER)
                    return;
                CAudioCapture *capture = Self(self);
                pa_operation *op = pa_context_get_server_info(
                    capture->m_context,
                    [](pa_context *, const pa_server_info *info, void *self) {
                        Self(self)->OnServerInfo(info != nullptr ? info->default_sink_name
                                                                 : nullptr);
                    },
                    capture);
                if (op != nullptr)
                    pa_operation_unref(op);
            },
            this);
        if (pa_operation *op =
                pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(op);
        // This first request starts the chain to the monitor, so the session fails if it cannot be
        // sent; a failed subscription is not checked and only loses the following of sink changes.
        pa_operation *op = pa_context_get_server_info(
            m_context,
            [](pa_context *, const pa_server_info *info, void *self) {
                Self(self)->OnServerInfo(info != nullptr ? info->default_sink_name : nullptr);
            },
            this);
        if (op == nullptr)
            Finish(End::Failed);
        else
            pa_operation_unref(op);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Trace("audio capture: no sound server (%s)", pa_strerror(pa_context_errno(m_context)));
        Finish(End::Failed);
        break;
    default:
        break;
    }
}

void CAudioCapture::OnServerInfo(const char *defaultSink)
{
    if (m_end != End::None)
        return;
    const std::string sink = defaultSink != nullptr ? defaultSink : "";
    // Once a sink has been chosen, later replies only detect a switch: any other name, empty
    // included, ends the session as DefaultChanged.
    if (m_stream != nullptr || !m_sink.empty()) {
        if (sink != m_sink)
            Finish(End::DefaultChanged);
        return;
    }
    if (sink.empty()) {
        Trace("audio capture: the sound server has no default sink");
        Finish(End::Failed);
        return;
    }
    // m_sink is set before the lookup, so a server event that arrives in the meantime is handled
    // as a comparison, not as a second stream setup.
    m_sink = sink;
    pa_operation *op = pa_context_get_sink_info_by_name(
        m_context, sink.c_str(),
        [](pa_context *, const pa_sink_info *info, int eol, void *self) {
            // A negative eol is a lookup error, which fails the session through OnMonitor; the
            // closing call with a positive eol carries no sink and is ignored.
            if (eol < 0)
                Self(self)->OnMonitor(nullptr);
            else if (eol == 0 && info != nullptr)
                Self(self)->OnMonitor(info->monitor_source_name);
        },
        this);
    if (op == nullptr)
        Finish(End::Failed);
    else
        pa_operation_unref(op);
}

void CAudioCapture::OnMonitor(const char *monitor)
{
    // A reply after the session has ended, or while a stream already exists, does nothing.
    if (m_end != End::None || m_stream != nullptr)
        return;
    if (monitor == nullptr || *monitor == '\0') {
        Finish(End::Failed);
        return;
    }
    // Gather reads two bytes per sample, which matches this one-channel 16-bit format.
    const pa_sample_spec format{PA_SAMPLE_S16LE, audio::kSampleRate, 1};
    m_stream = pa_stream_new(m_context, "spectrum", &format, nullptr);
    if (m_stream == nullptr) {
        Finish(End::Failed);
        return;
    }
    pa_stream_set_state_callback(
        m_stream, [](pa_stream *, void *self) { Self(self)->OnStreamState(); }, this);
    pa_stream_set_read_callback(
        m_stream, [](pa_stream *, std::size_t, void *self) { Self(self)->OnRead(); }, this);
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr); // server defaults for all but the packet size
    // Reads of one packet, 2048 bytes, are asked for; the server may still hand over other sizes,
    // which Gather allows for.
    attr.fragsize = kPacketBytes;
    // With PA_STREAM_DONT_MOVE, a monitor that disappears kills the stream, so the session fails
    // in OnStreamState and is retried.
    const auto flags =
        pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_record(m_stream, monitor, &attr, flags) < 0) {
        Finish(End::Failed);
        return;
    }
    // Counted once the connect request is sent, before the stream is ready.
    ++m_streams;
    SetSource(monitor);
}

void CAudioCapture::OnStreamState()
{
    switch (pa_stream_get_state(m_stream)) {
    case PA_STREAM_READY: {
        // The server converts to what was asked; anything else is refused
        // rather than misread.
        const pa_sample_spec *got = pa_stream_get_sample_spec(m_stream);
        if (got == nullptr || got->format != PA_SAMPLE_S16LE || got->channels != 1) {
            Trace("audio capture: the server gives an unsupported format");
            Finish(End::Failed);
            return;
        }
        // RunSession starts timing the stream only from this point.
        m_streaming = true;
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        Trace("audio capture: the record stream ended (%s)",
              pa_strerror(pa_context_errno(m_context)));
        Finish(End::Failed);
        break;
    default:
        break;
    }
}

// The server hands the monitor's audio over in pieces of its own size; they
// are gathered into packets of one transform each, so every spectrum sees
// 1024 consecutive samples.
void CAudioCapture::Gather(const std::uint8_t *data, std::size_t samples)
{
    // For example, with 1000 samples gathered and a piece of 300, 24 complete the packet, which is
    // analysed and sent, and the other 276 start the next packet.
    while (samples > 0) {
        const std::size_t n = std::min(samples, m_packet.size() - m_gathered);
        // Copying bytes, two per sample, means the server's data need not be aligned for int16_t.
        std::memcpy(m_packet.data() + m_gathered, data, n * 2);
        m_gathered += n;
        data += n * 2;
        samples -= n;
        if (m_gathered == m_packet.size()) {
            if (!m_spectrum)
                m_spectrum = std::make_unique<CAudioAnalyser>();
            m_spectrum->Analyse(m_packet, m_frame);
            // m_frame is reused for every packet; Put copies it into the mailbox slot.
            m_mailbox.Put(m_frame);
            ++m_packets;
            m_gathered = 0;
        }
    }
}

void CAudioCapture::OnRead()
{
    for (;;) {
        const void *data = nullptr;
        std::size_t bytes = 0;
        // Each piece is peeked and then dropped, holes included, until none is left, so one read
        // callback drains everything readable.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
            Finish(End::Failed);
            return;
        }
        if (bytes == 0)
            return;
        if (data == nullptr)
            m_gathered = 0; // a hole in the stream: start the packet again
        else if (m_end == End::None)
            Gather(static_cast<const std::uint8_t *>(data), bytes / 2);
        // Data that arrives while the session is ending is still dropped, which keeps the read
        // position moving, but it is not analysed.
        pa_stream_drop(m_stream);
    }
}
