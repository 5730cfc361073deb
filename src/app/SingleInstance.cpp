#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The socket lives in the user's private runtime folder, so another user can
// neither answer in our place nor have their socket removed as stale. Without
// XDG_RUNTIME_DIR a 0700 folder of our own under the temporary folder stands in.
QString SocketPath(const QString &name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists()) {
        dir = QDir::tempPath() + QStringLiteral("/vornel-%1").arg(getuid());
        mkdir(QFile::encodeName(dir).constData(), 0700);
        struct stat info
        {
        };
        if (lstat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != getuid() || (info.st_mode & 077) != 0)
            return name; // someone else's folder: fall back to Qt's own place
    }
    return dir + QLatin1Char('/') + name;
}

} // namespace

CSingleInstance::CSingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(SocketPath(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

bool CSingleInstance::AskRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("show\n");
    socket.waitForBytesWritten(timeoutMs);
    socket.waitForReadyRead(timeoutMs); // the first instance says "ok"
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::Listen(std::function<void()> onShow)
{
    m_onShow = std::move(onShow);
    if (!m_server.listen(m_name)) {
        // A socket left by an instance that died: remove it and try again.
        QLocalServer::removeServer(m_name);
        if (!m_server.listen(m_name))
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
