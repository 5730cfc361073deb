#pragma once

#include "platform/MainWindowPort.h"

#include <QObject>
#include <map>
#include <utility>

class QTimer;

// One-shot UI timers by (owner, id). Arming an armed timer starts it again;
// a timer is disarmed before its owner's OnTimer runs, so the handler re-arms
// it to repeat. Everything happens on the UI thread.
class CUiTimers : public QObject
{
public:
    explicit CUiTimers(QObject *parent = nullptr);
    ~CUiTimers() override;

    void SetTimer(ITimerTarget *target, unsigned id, unsigned ms);
    void KillTimer(ITimerTarget *target, unsigned id);
    // Kills every timer of target (call it before target goes away).
    void KillAll(ITimerTarget *target);
    bool IsArmed(ITimerTarget *target, unsigned id) const;

private:
    void Fire(ITimerTarget *target, unsigned id);

    std::map<std::pair<ITimerTarget *, unsigned>, QTimer *> m_timers;
};
