#pragma once

#include "device/HidBackend.h"

// One open hidraw node, seen through one of its collections. The descriptor
// is non-blocking; every wait is a poll() on it and on an eventfd that
// Cancel() signals, so another thread can end a wait at once.
class CHidrawChannel : public IHidChannel
{
public:
    // Takes ownership of fd. nodeUsesIds: the node's reports start with a
    // report id (otherwise a 0 byte is put in front of every report read).
    CHidrawChannel(int fd, HidCollection collection, bool nodeUsesIds);
    ~CHidrawChannel() override;
    CHidrawChannel(const CHidrawChannel &) = delete;
    CHidrawChannel &operator=(const CHidrawChannel &) = delete;

    bool Valid() const { return m_fd >= 0 && m_cancel >= 0; }

    int Read(std::uint8_t *buffer, std::size_t length, int timeoutMs) override;
    int Write(const std::uint8_t *data, std::size_t length, int timeoutMs) override;
    void Cancel() override;

private:
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    Wait WaitFor(short events, int timeoutMs) const;

    int m_fd;
    int m_cancel; // eventfd
    HidCollection m_collection;
    bool m_nodeUsesIds;
};
