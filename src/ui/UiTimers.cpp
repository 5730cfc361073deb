/*
 * Keeps one single-shot QTimer per (target, id) pair in an ordered map. SetTimer creates or
 * restarts it; Fire removes the entry before calling the target's OnTimer, so a handler that
 * re-arms gets a fresh timer. Timers are children of this object.
 */
#include "ui/UiTimers.h"

#include <QTimer>

CUiTimers::CUiTimers(QObject *parent) : QObject(parent) {}

CUiTimers::~CUiTimers()
{
    for (auto &[key, timer] : m_timers)
        delete timer;
}

void CUiTimers::SetTimer(ITimerTarget *target, unsigned id, unsigned ms)
{
    if (target == nullptr)
        return;
    // operator[] inserts a null pointer for a new pair, which the branch below fills in.
    QTimer *&timer = m_timers[{target, id}];
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, target, id] { Fire(target, id); });
    }
    // Clamped because QTimer takes an int; e.g. 0xFFFFFFFF ms becomes 2147483647.
    timer->start(static_cast<int>(std::min<unsigned>(ms, 0x7FFFFFFF)));
}

void CUiTimers::KillTimer(ITimerTarget *target, unsigned id)
{
    const auto it = m_timers.find({target, id});
    if (it == m_timers.end())
        return;
    it->second->stop();
    // deleteLater rather than delete: when called from Fire, this runs inside the timer's own
    // timeout signal.
    it->second->deleteLater();
    m_timers.erase(it);
}

void CUiTimers::KillAll(ITimerTarget *target)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first == target) {
            it->second->stop();
            it->second->deleteLater();
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

bool CUiTimers::IsArmed(ITimerTarget *target, unsigned id) const
{
    const auto it = m_timers.find({target, id});
    return it != m_timers.end() && it->second->isActive();
}

void CUiTimers::Fire(ITimerTarget *target, unsigned id)
{
    KillTimer(target, id);
    target->OnTimer(id);
}
