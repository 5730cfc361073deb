#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>

// Only one instance of the program runs for a user: the first one listens on
// a local socket named after the product string; a later start connects to
// it, asks it to show itself and ends.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit CSingleInstance(const QString &name, QObject *parent = nullptr);

    // True when another instance answered (it was asked to show itself).
    bool AskRunningInstance(int timeoutMs = 1000);
    // Starts listening; onShow runs when a later start asks. False when the
    // socket cannot be made (the program then runs as the only instance).
    bool Listen(std::function<void()> onShow);

private:
    QString m_name;
    QLocalServer m_server;
    std::function<void()> m_onShow;
};
