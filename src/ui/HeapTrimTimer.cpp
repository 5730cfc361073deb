#include "ui/HeapTrimTimer.h"

#include "platform/HeapTrim.h"
#include "ui/SkinResources.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<CHeapTrimTimer> &Shared()
{
    static QPointer<CHeapTrimTimer> instance;
    return instance;
}

} // namespace

CHeapTrimTimer &CHeapTrimTimer::Instance()
{
    // Owned by the application, so it goes with it.
    if (Shared().isNull())
        Shared() = new CHeapTrimTimer;
    return *Shared();
}

void CHeapTrimTimer::Install()
{
    Instance();
    heaptrim::SetRequestHandler(&CHeapTrimTimer::RequestFromAnyThread);
}

void CHeapTrimTimer::RequestFromAnyThread()
{
    // By name: nothing built on this thread is handed to the UI thread.
    if (CHeapTrimTimer *timer = Shared().data())
        QMetaObject::invokeMethod(timer, "Arm", Qt::QueuedConnection);
}

CHeapTrimTimer::CHeapTrimTimer() : QObject(QCoreApplication::instance())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSettleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Trim(); });
}

// The program's threads are stopped before the application goes; from then
// on a request does nothing.
CHeapTrimTimer::~CHeapTrimTimer()
{
    heaptrim::SetRequestHandler(nullptr);
}

void CHeapTrimTimer::Arm()
{
    m_timer.start();
}

void CHeapTrimTimer::Trim()
{
    CSkinResources::Instance().ReleaseUnusedLarge();
    heaptrim::ReleaseUnused();
    ++m_trims;
}
