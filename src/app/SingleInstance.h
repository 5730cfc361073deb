#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// Only one instance of the program runs for a user. The instance is claimed
// with a lock on a file in the user's private runtime folder: taking it is
// atomic, and the system drops it when the process ends, however it ends.
// The holder listens on a local socket beside the lock ("NAME.socket" and
// "NAME.lock" in that folder); a later start that
// finds the lock taken connects to it, asks it to show itself and ends.
// A later start writes "show" and a line end; the holder answers "ok".
// The socket is a plain Unix one watched by the event loop: the network
// module is not needed (nor loaded) for it.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        First,    // this process holds the instance
        Asked,    // another instance holds it and was asked to show itself
        Silent,   // another instance holds it but did not answer in time
        Unguarded // no private folder for the lock: run as the only instance
    };

    explicit CSingleInstance(const QString &name, QObject *parent = nullptr);
    ~CSingleInstance() override;

    // Claims the instance or, when another process holds it, asks that one
    // to show itself. While the holder is still starting (locked, not yet
    // listening) the question is repeated until timeoutMs; should the holder
    // end meanwhile, this process claims the instance in its place.
    Role Claim(int timeoutMs = 10000);

    // Starts listening (only once the instance is claimed); onShow runs when
    // a later start asks. False when the socket cannot be made, or when there
    // is no private folder to make it in.
    bool Listen(std::function<void()> onShow);

    QString SocketPath() const { return m_socket; }

private:
    bool TryLock();
    bool AskHolder(int timeoutMs) const;
    bool Bind();
    void Accept();
    void Answer(int client);
    void Drop(int client);

    QString m_socket;
    QString m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_listening;
    // The later starts connected and not yet answered, by descriptor.
    std::map<int, QSocketNotifier *> m_clients;
    std::function<void()> m_onShow;
};
