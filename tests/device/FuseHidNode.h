#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct fuse;
struct fuse_pollhandle;

// A file served through FUSE that behaves like a hidraw node for the hidraw
// back-end: each write() arrives whole, each read() returns one queued input
// report (EAGAIN when none is queued, as the back-end opens non-blocking), and
// poll() reports POLLIN while a report is queued, waking waiters when one is
// queued. The filesystem is served by a thread of the test process.
class CFuseHidNode
{
public:
    // Why FUSE cannot be used here (no /dev/fuse, no permission); empty when
    // it can.
    static std::string Unavailable();

    // Mounts a filesystem at mountPoint (an existing empty folder) holding
    // one file, name.
    CFuseHidNode(const std::filesystem::path &mountPoint, std::string name);
    ~CFuseHidNode();
    CFuseHidNode(const CFuseHidNode &) = delete;
    CFuseHidNode &operator=(const CFuseHidNode &) = delete;

    bool Mounted() const { return m_mounted; }

    void QueueInput(std::vector<std::uint8_t> report);
    std::vector<std::vector<std::uint8_t>> Written() const;

    // Filesystem callbacks (called on the serving thread).
    bool IsNode(const char *path) const;
    int ReadReport(char *buffer, std::size_t size);
    int WriteReport(const char *data, std::size_t size);
    unsigned Poll(fuse_pollhandle *handle);

private:
    void Serve();

    std::filesystem::path m_mountPoint;
    std::string m_name;
    fuse *m_fuse = nullptr;
    bool m_mounted = false;
    int m_stop = -1; // eventfd ending the serving loop
    std::thread m_server;

    mutable std::mutex m_lock;
    std::deque<std::vector<std::uint8_t>> m_input;
    std::vector<std::vector<std::uint8_t>> m_written;
    fuse_pollhandle *m_pollHandle = nullptr;
};
