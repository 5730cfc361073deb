#include "app/SingleInstance.h"

#include <QLocalSocket>

CSingleInstance::CSingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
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
