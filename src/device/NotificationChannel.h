#pragma once

#include "device/HidDevice.h"
#include "platform/WorkerThread.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// A device's consumer-control interface, on which it reports changes made on
// the device itself as 16-bit codes, and the listener thread that reads it.
// The listener blocks in a read without a time-out; closing the channel from
// another thread ends that read, so stopping never waits on the device.
class CNotificationChannel
{
public:
    using Handler = std::function<void(std::uint16_t code)>;
    static constexpr int kStopWaitMs = 1000;

    // name: the listener's name in traces.
    explicit CNotificationChannel(std::string name);
    ~CNotificationChannel();
    CNotificationChannel(const CNotificationChannel &) = delete;
    CNotificationChannel &operator=(const CNotificationChannel &) = delete;

    // Stops the listener, closes what is open, opens path (read and write,
    // shared) and starts the listener, which calls handler on its own thread
    // with the first usage of every report. False when path cannot be opened
    // or the previous listener has not ended (the channel then stays closed).
    bool Open(const std::string &path, Handler handler);
    // Stops the listener, then closes the channel.
    void Close();
    bool IsOpen() const;

private:
    void Listen(const ThreadParam &param);
    // True when the listener has ended.
    bool StopListener();

    std::string m_name;
    CHidDevice m_channel;
    mutable std::mutex m_lock; // open and close against each other
    bool m_open = false;
    Handler m_handler;
    CWorkerThread m_listener;
};
