#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The user's private runtime folder: $XDG_RUNTIME_DIR, or a 0700 folder of
// our own under the temporary folder. Empty when neither can be trusted
// (another user could then answer in our place or hold our lock).
QString PrivateDir()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!dir.isEmpty() && QDir(dir).exists())
        return dir;
    dir = QDir::tempPath() + QStringLiteral("/vornel-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(dir);
    mkdir(path.constData(), 0700);
    struct stat info
    {
    };
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return dir;
}

// The address of the socket at path; false when the path does not fit.
bool Address(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// Waits until fd is ready for events or timeoutMs passed.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd watched{fd, events, 0};
    int ready = 0;
    do
        ready = ::poll(&watched, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

constexpr char kAsk[] = "show\n";
constexpr char kAnswer[] = "ok\n";

} // namespace

CSingleInstance::CSingleInstance(const QString &name, QObject *parent) : QObject(parent)
{
    const QString dir = PrivateDir();
    if (!dir.isEmpty()) {
        m_socket = dir + QLatin1Char('/') + name + QStringLiteral(".socket");
        m_lockPath = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
    }
}

CSingleInstance::~CSingleInstance()
{
    for (const auto &[client, watch] : m_clients) {
        delete watch; // each notifier before its descriptor
        ::close(client);
    }
    m_listening.reset();
    if (m_listenFd >= 0)
        ::close(m_listenFd); // the socket file stays; the next holder replaces it
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock; the file stays for the next start
}

bool CSingleInstance::TryLock()
{
    if (m_lockFd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool CSingleInstance::AskHolder(int timeoutMs) const
{
    sockaddr_un address{};
    if (!Address(m_socket, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A holder that accepts but never reads cannot keep this start waiting.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool asked = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                 ::send(fd, kAsk, sizeof kAsk - 1, MSG_NOSIGNAL) == ssize_t(sizeof kAsk - 1);
    if (asked && WaitFor(fd, POLLIN, timeoutMs)) {
        char answer[8];
        (void)::recv(fd, answer, sizeof answer, 0); // the holder says "ok"
    }
    ::close(fd);
    return asked;
}

CSingleInstance::Role CSingleInstance::Claim(int timeoutMs)
{
    if (m_lockPath.isEmpty())
        return Role::Unguarded;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (TryLock())
            return Role::First;
        if (AskHolder(200))
            return Role::Asked;
        if (deadline.hasExpired())
            return Role::Silent;
        QThread::msleep(50); // the holder is starting: ask again
    }
}

bool CSingleInstance::Bind()
{
    sockaddr_un address{};
    if (!Address(m_socket, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    return true;
}

bool CSingleInstance::Listen(std::function<void()> onShow)
{
    // Only the lock's holder listens: without the lock a socket in the way
    // may belong to a live instance and is never removed.
    if (m_lockFd < 0 || m_listenFd >= 0)
        return false;
    if (!Bind()) {
        // We hold the lock, so the socket is one left by an instance that
        // died: remove it and try again.
        ::unlink(QFile::encodeName(m_socket).constData());
        if (!Bind())
            return false;
    }
    // The folder is the user's own (0700); the socket is kept private too.
    ::chmod(QFile::encodeName(m_socket).constData(), 0600);
    m_onShow = std::move(onShow);
    m_listening = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    connect(m_listening.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void CSingleInstance::Accept()
{
    for (;;) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        auto *watch = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(watch, &QSocketNotifier::activated, this, [this, client] { Answer(client); });
        m_clients[client] = watch;
    }
}

void CSingleInstance::Answer(int client)
{
    char request[64];
    const ssize_t got = ::recv(client, request, sizeof request, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0) {
        (void)::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (m_onShow)
            m_onShow();
    }
    Drop(client); // one question a connection; an empty or failed read ends it
}

void CSingleInstance::Drop(int client)
{
    const auto found = m_clients.find(client);
    if (found == m_clients.end())
        return;
    // Disabled before the descriptor closes, deleted once its signal ended.
    found->second->setEnabled(false);
    found->second->deleteLater();
    m_clients.erase(found);
    ::close(client);
}
