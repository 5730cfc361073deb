#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

} // namespace

CSingleInstance::CSingleInstance(const QString &name, QObject *parent) : QObject(parent)
{
    const QString dir = PrivateDir();
    if (dir.isEmpty()) {
        m_socket = name; // Qt's own place; no lock
    } else {
        m_socket = dir + QLatin1Char('/') + name + QStringLiteral(".socket");
        m_lockPath = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

CSingleInstance::~CSingleInstance()
{
    m_server.close();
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

bool CSingleInstance::AskHolder(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socket);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("show\n");
    socket.waitForBytesWritten(timeoutMs);
    socket.waitForReadyRead(timeoutMs); // the holder says "ok"
    socket.disconnectFromServer();
    return true;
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

bool CSingleInstance::Listen(std::function<void()> onShow)
{
    // Without the lock a socket in the way may belong to a live instance:
    // it is never removed then.
    const bool claimed = m_lockFd >= 0;
    if (!claimed && !m_lockPath.isEmpty())
        return false;
    m_onShow = std::move(onShow);
    if (!m_server.listen(m_socket)) {
        if (!claimed)
            return false;
        // We hold the lock, so the socket is one left by an instance that
        // died: remove it and try again.
        QLocalServer::removeServer(m_socket);
        if (!m_server.listen(m_socket))
            return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server.nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, client, [this, client] {
                client->readAll();
                client->write("ok\n");
                client->flush();
                if (m_onShow)
                    m_onShow();
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return true;
}
