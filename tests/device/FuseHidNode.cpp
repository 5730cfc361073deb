// Serves one regular file through a FUSE filesystem so that a test can use it as a hidraw node.
// The constructor mounts the filesystem and starts a thread running Serve. Serve waits on the FUSE
// session descriptor and an eventfd, and hands each request to the callbacks in the anonymous
// namespace. Those callbacks find the object through the private data given to fuse_new and call
// IsNode, ReadReport, WriteReport or Poll. The test-side QueueInput and Written share the input
// queue, the write log and the stored poll handle with the callbacks under m_lock. The destructor
// signals the eventfd and joins the thread before it unmounts and destroys the filesystem.
#define FUSE_USE_VERSION 31
#include "device/FuseHidNode.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The object is the private data passed to fuse_new, so this only works inside a callback running
// on the serving thread.
CFuseHidNode *Self()
{
    return static_cast<CFuseHidNode *>(fuse_get_context()->private_data);
}

int FsGetAttr(const char *path, struct stat *st, fuse_file_info *)
{
    std::memset(st, 0, sizeof *st);
    // The root is the only directory; the only file is the name given to the constructor, stored
    // with a leading slash (for example "/hidraw5").
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (!Self()->IsNode(path))
        return -ENOENT;
    st->st_mode = S_IFREG | 0666;
    st->st_nlink = 1;
    return 0;
}

int FsOpen(const char *path, fuse_file_info *fi)
{
    if (!Self()->IsNode(path))
        return -ENOENT;
    // With direct_io, reads and writes reach ReadReport and WriteReport instead of being served
    // from the kernel's page cache.
    fi->direct_io = 1;
    fi->nonseekable = 1;
    return 0;
}

int FsRead(const char *, char *buffer, size_t size, off_t, fuse_file_info *)
{
    // A negative errno from ReadReport, such as -EAGAIN on an empty queue, becomes the caller's
    // read error.
    return Self()->ReadReport(buffer, size);
}

int FsWrite(const char *, const char *data, size_t size, off_t, fuse_file_info *)
{
    return Self()->WriteReport(data, size);
}

int FsPoll(const char *, fuse_file_info *, fuse_pollhandle *handle, unsigned *revents)
{
    *revents = Self()->Poll(handle);
    return 0;
}

} // namespace

std::string CFuseHidNode::Unavailable()
{
    // The device is opened only to test access, then closed at once.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
    ::close(fd);
    return {};
}

CFuseHidNode::CFuseHidNode(const std::filesystem::path &mountPoint, std::string name)
    : m_mountPoint(mountPoint), m_name("/" + std::move(name))
{
    static const fuse_operations ops = [] {
        fuse_operations o{};
        o.getattr = FsGetAttr;
        o.open = FsOpen;
        o.read = FsRead;
        o.write = FsWrite;
        o.poll = FsPoll;
        return o;
    }();
    // fuse_new parses argv like a command line, so argv[0] must hold a program name.
    char program[] = "vornel-test-hidraw";
    char *argv[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    m_fuse = fuse_new(&args, &ops, sizeof ops, this);
    // fuse_new adds options of its own to args, on the heap.
    fuse_opt_free_args(&args);
    // On either failure there is no thread and Mounted() stays false; the destructor releases
    // whatever was created.
    if (m_fuse == nullptr)
        return;
    if (fuse_mount(m_fuse, m_mountPoint.c_str()) != 0)
        return;
    m_mounted = true;
    m_stop = eventfd(0, EFD_CLOEXEC);
    m_server = std::thread([this] { Serve(); });
}

CFuseHidNode::~CFuseHidNode()
{
    // The thread must be stopped before fuse_unmount and fuse_destroy free the session it is
    // using.
    if (m_server.joinable()) {
        const std::uint64_t one = 1;
        if (write(m_stop, &one, sizeof one) < 0)
            std::abort();
        m_server.join();
    }
    if (m_mounted)
        fuse_unmount(m_fuse);
    if (m_fuse != nullptr)
        fuse_destroy(m_fuse);
    if (m_pollHandle != nullptr)
        fuse_pollhandle_destroy(m_pollHandle);
    if (m_stop >= 0)
        close(m_stop);
}

void CFuseHidNode::Serve()
{
    fuse_session *session = fuse_get_session(m_fuse);
    fuse_buf buffer{};
    pollfd fds[2] = {{fuse_session_fd(session), POLLIN, 0}, {m_stop, POLLIN, 0}};
    while (!fuse_session_exited(session)) {
        // Poll has no time-out, so it returns only for a request, the stop signal or an interrupt;
        // EINTR loops round.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        // The stop signal is checked before the FUSE descriptor, so no further request is handled
        // once destruction has begun.
        if (fds[1].revents != 0)
            break;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int got = fuse_session_receive_buf(session, &buffer);
        if (got == -EINTR || got == -EAGAIN)
            continue;
        // A result of zero or any other error ends serving.
        if (got <= 0)
            break;
        fuse_session_process_buf(session, &buffer);
    }
    std::free(buffer.mem);
}

bool CFuseHidNode::IsNode(const char *path) const
{
    return m_name == path;
}

void CFuseHidNode::QueueInput(std::vector<std::uint8_t> report)
{
    fuse_pollhandle *handle = nullptr;
    {
        std::lock_guard guard(m_lock);
        m_input.push_back(std::move(report));
        // The stored handle is taken out under the lock, so it is notified and destroyed only
        // once, and outside the lock.
        std::swap(handle, m_pollHandle);
    }
    if (handle != nullptr) {
        fuse_notify_poll(handle);
        fuse_pollhandle_destroy(handle);
    }
}

std::vector<std::vector<std::uint8_t>> CFuseHidNode::Written() const
{
    std::lock_guard guard(m_lock);
    return m_written;
}

int CFuseHidNode::ReadReport(char *buffer, std::size_t size)
{
    std::lock_guard guard(m_lock);
    if (m_input.empty())
        return -EAGAIN;
    // One read takes one whole report and drops the bytes that don't fit: a 64-byte report read
    // into 3 bytes returns 3 and loses the other 61.
    const std::vector<std::uint8_t> report = std::move(m_input.front());
    m_input.pop_front();
    const std::size_t copied = std::min(size, report.size());
    std::memcpy(buffer, report.data(), copied);
    return static_cast<int>(copied);
}

int CFuseHidNode::WriteReport(const char *data, std::size_t size)
{
    std::lock_guard guard(m_lock);
    m_written.emplace_back(data, data + size);
    return static_cast<int>(size);
}

unsigned CFuseHidNode::Poll(fuse_pollhandle *handle)
{
    std::lock_guard guard(m_lock);
    // A null handle keeps the stored one. A new handle replaces and frees the old one, so only the
    // latest poller is woken.
    if (handle != nullptr) {
        if (m_pollHandle != nullptr)
            fuse_pollhandle_destroy(m_pollHandle);
        m_pollHandle = handle;
    }
    // The node is always writable, and readable only while a report is queued.
    return POLLOUT | (m_input.empty() ? 0u : unsigned{POLLIN});
}
