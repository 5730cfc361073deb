#pragma once

#include "audio/AudioAnalyser.h"
#include "audio/AudioBinMailbox.h"
#include "audio/CaptureBackOff.h"
#include "platform/WorkerThread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct pa_context;
struct pa_mainloop;
struct pa_stream;

// Records what the computer plays, for the audio-reactive lighting: a record
// stream on the monitor of the sound server's default sink (PulseAudio, or
// PipeWire's PulseAudio service), 16-bit at 48 kHz, mixed down to mono by the
// server. Every 1024 samples become a spectrum (CAudioAnalyser) put into the
// mailbox. It follows the default sink when the user switches it, and after
// a failure (no server, the sink gone, a format the server will not give)
// tries again with a growing delay (CCaptureBackOff). The stream never moves
// to another source by itself, so it cannot end up on a microphone.
class CAudioCapture
{
public:
    explicit CAudioCapture(CAudioBinMailbox &mailbox);
    ~CAudioCapture();
    CAudioCapture(const CAudioCapture &) = delete;
    CAudioCapture &operator=(const CAudioCapture &) = delete;

    // Starts the capture thread; does nothing while it runs.
    void Start();
    // Ends the stream and the thread.
    void Stop();
    bool Running() const { return m_thread.Running(); }

    // The monitor being recorded ("" while no stream runs).
    std::string Source() const;
    // Record streams opened and packets analysed since construction.
    unsigned Streams() const { return m_streams.load(); }
    std::uint64_t Packets() const { return m_packets.load(); }
    // Sessions that ended in a failure.
    unsigned Failures() const { return m_failures.load(); }
    // The delay before the last retry, in ms (0 before any).
    std::uint32_t LastBackOffMs() const { return m_lastBackOff.load(); }

private:
    enum class End { None, Stopped, DefaultChanged, Failed };

    void Loop(const ThreadParam &param);
    End RunSession(const ThreadParam &param, std::uint32_t &streamedMs);
    void Finish(End end);
    void OnContextState();
    void OnServerInfo(const char *defaultSink);
    void OnMonitor(const char *monitor);
    void OnStreamState();
    void OnRead();
    void Gather(const std::uint8_t *data, std::size_t samples);
    void SetSource(const std::string &source);

    CAudioBinMailbox &m_mailbox;
    CWorkerThread m_thread;
    CCaptureBackOff m_backOff;
    // Made by the capture thread for its first packet: planning the transform
    // pulls in a good part of the FFT library, which a program that never
    // records has no use for.
    std::unique_ptr<CAudioAnalyser> m_spectrum;
    AudioBinFrame m_frame{};
    std::array<std::int16_t, audio::kTransformSize> m_packet{};
    std::size_t m_gathered = 0;

    // The session's objects, used on the capture thread only; the main loop
    // pointer is also read by Stop (under m_loopLock) to wake the thread.
    std::mutex m_loopLock;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::string m_sink;
    End m_end = End::None;
    bool m_streaming = false;

    mutable std::mutex m_sourceLock;
    std::string m_source;
    std::atomic<unsigned> m_streams{0};
    std::atomic<std::uint64_t> m_packets{0};
    std::atomic<unsigned> m_failures{0};
    std::atomic<std::uint32_t> m_lastBackOff{0};
};
