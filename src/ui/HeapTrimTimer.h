#pragma once

#include <QObject>
#include <QTimer>

// Trims the heap once the window has settled after work that freed much
// memory (a page built, a device's profiles read or rewritten, the language
// changed). Every request starts the wait again, so a burst of work ends in
// one trim, and nothing wakes while nothing was asked for. Large skin
// pictures nothing shows any more (a hidden device page's) go first.
class CHeapTrimTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSettleMs = 1500;

    // Made on the UI thread by the first call. Install makes it and takes
    // the requests of the program's other threads (heaptrim::Request), which
    // reach the UI thread as queued calls.
    static CHeapTrimTimer &Instance();
    static void Install();
    // UI thread.
    static void Request() { Instance().Arm(); }

    bool Pending() const { return m_timer.isActive(); }
    // Trims done so far.
    int Trims() const { return m_trims; }

    ~CHeapTrimTimer() override;

private:
    CHeapTrimTimer();
    static void RequestFromAnyThread();
    Q_INVOKABLE void Arm();
    void Trim();

    QTimer m_timer;
    int m_trims = 0;
};
