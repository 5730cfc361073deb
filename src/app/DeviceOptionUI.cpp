/*
 * Runs one device-list entry. The constructor wraps the content and finds its two options, and
 * SetDevice creates the device's worker. QueueWork turns each timer the main window fires into
 * work on that worker. A generation counter ties work to a connection: CancelWork increments it,
 * queued work checks it before running, and results posted back to the UI thread are dropped once
 * it has moved on. The timers to arm next come back from CEntryTimers on the worker and are set on
 * the UI thread.
 */
#include "app/DeviceOptionUI.h"

#include "app/AppRules.h"
#include "app/DeviceWorker.h"
#include "family/IlvaneUSBDevice.h"
#include "ui/ControlUtil.h"
#include "ui/MpDevicePowerUI.h"
#include "ui/OptionUI.h"
#include "ui/PlainContainerFilter.h"
#include "ui/SkinResources.h"
#include "ui/TextResources.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QThread>
#include <algorithm>
#include <vector>

CDeviceOptionUI::CDeviceOptionUI(QWidget *content, IEntryHost &host, int index, QWidget *parent)
    : QWidget(parent), m_content(content), m_host(host), m_index(index)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content != nullptr)
        layout->addWidget(m_content);
    CPlainContainerFilter::Watch(this);
    m_select = ControlUtil::Find<COptionUI>(m_content, "device_select");
    m_synchro = ControlUtil::Find<COptionUI>(m_content, "synchro_device_select");
    if (m_synchro != nullptr)
        connect(m_synchro, &QAbstractButton::toggled, this, [this] { RefreshIcons(); });
}

CDeviceOptionUI::~CDeviceOptionUI()
{
    StopWorker();
}

void CDeviceOptionUI::SetDevice(CIlvaneUSBDevice *device)
{
    // Any previous worker is stopped first; with a null device no new worker is made and the
    // stopped one stays in m_worker.
    StopWorker();
    m_device = device;
    if (m_device != nullptr)
        m_worker = std::make_unique<CDeviceWorker>(m_device->FamilyName());
}

void CDeviceOptionUI::StopWorker()
{
    if (m_worker)
        m_worker->Stop();
}

bool CDeviceOptionUI::WorkerIdle() const
{
    return !m_worker || m_worker->Idle();
}

void CDeviceOptionUI::QueueWork(unsigned key, std::function<void(const ThreadParam &)> work)
{
    if (!m_worker)
        return;
    // Captured at queue time. E.g. work queued at generation 3 followed by CancelWork (now 4)
    // returns without running.
    const unsigned generation = m_generation;
    m_worker->Queue(key, [this, generation, work = std::move(work)](const ThreadParam &param) {
        if (generation != m_generation)
            return;
        // Records which connection the running work belongs to, so ShowEntry and WorkCurrent
        // called from inside it compare against that connection.
        m_workGeneration = generation;
        work(param);
    });
}

void CDeviceOptionUI::CancelWork()
{
    // Incremented before the worker is cancelled, so work already past its check still sees the
    // new count on anything it posts back.
    ++m_generation;
    // The next connection has to complete its own first contact before FirstContactDone is true
    // again.
    m_contacted = false;
    if (m_worker)
        m_worker->Cancel();
}

void CDeviceOptionUI::SetDeviceType(int typeCode, int variant)
{
    std::string stem, tooltip;
    m_type = typeCode;
    m_variant = variant;
    // On false, type and variant are already stored but the icons and tooltip stay as they were.
    if (!AppRules::EntryIcon(typeCode, variant, stem, tooltip))
        return; // a mousepad of an unknown kind keeps its icons
    m_iconStem = QString::fromStdString(stem);
    if (m_select != nullptr)
        SetToolTipId(m_select, QString::fromStdString(tooltip));
    RefreshIcons();
}

void CDeviceOptionUI::RefreshIcons()
{
    if (m_select == nullptr)
        return;
    // E.g. the default stem while synchronised gives "common/device_ico/unknow_device_synchro" +
    // "_normal.png" for the unchecked state and "_selected.png" for the checked one.
    const QString base = "common/device_ico/" + m_iconStem + (IsSynchronised() ? "_synchro" : "");
    CSkinResources &skin = CSkinResources::Instance();
    const QSize size = m_select->iconSize();
    QIcon icon;
    icon.addPixmap(skin.Pixmap(base + "_normal.png", size, devicePixelRatioF()), QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(skin.Pixmap(base + "_selected.png", size, devicePixelRatioF()), QIcon::Normal,
                   QIcon::On);
    m_select->setIcon(icon);
}

void CDeviceOptionUI::SetEntryVisible(bool visible)
{
    m_visible = visible;
    setVisible(visible);
}

bool CDeviceOptionUI::IsSelected() const
{
    return m_select != nullptr && m_select->IsSelected();
}

void CDeviceOptionUI::Select(bool notify)
{
    if (m_select != nullptr)
        m_select->Selected(true, notify);
}

bool CDeviceOptionUI::IsSynchronised() const
{
    return m_synchro != nullptr && m_synchro->IsSelected();
}

void CDeviceOptionUI::SetSynchronised(bool on)
{
    if (m_synchro != nullptr)
        m_synchro->Selected(on, false);
}

void CDeviceOptionUI::StartCycle(unsigned ms)
{
    m_host.Port().SetTimer(this, kTimerDeviceOpened, ms);
}

void CDeviceOptionUI::ShowEntry(bool visible)
{
    // On the UI thread the message is posted at once, with no generation check.
    if (QThread::currentThread() == thread()) {
        m_host.Port().Post(kMsgEntryState, WParam(m_index), visible ? 1 : 0);
        return;
    }
    // From the worker: only while the work's connection is still the current
    // one, so a device unplugged meanwhile is not shown again.
    const unsigned generation = m_workGeneration;
    // The check runs on the UI thread when the queued call arrives, so a CancelWork between the
    // worker's call and its arrival drops the message.
    QMetaObject::invokeMethod(
        this,
        [this, generation, visible] {
            if (generation == m_generation)
                m_host.Port().Post(kMsgEntryState, WParam(m_index), visible ? 1 : 0);
        },
        Qt::QueuedConnection);
}

void CDeviceOptionUI::ShowPowerStatus(std::span<const std::uint8_t> status)
{
    // The bytes are copied so that the queued call does not refer to the caller's buffer after
    // ShowPowerStatus returns.
    std::vector<std::uint8_t> copy(status.begin(), status.end());
    QMetaObject::invokeMethod(
        this,
        [this, copy] {
            if (m_power != nullptr)
                m_power->UpdateStatus(copy.data(), copy.size());
        },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CDeviceOptionUI::RepaintPowerIndicator()
{
    // Called off the UI thread, this does nothing.
    if (m_power != nullptr && QThread::currentThread() == thread())
        m_power->update();
}

void CDeviceOptionUI::OnTimer(unsigned id)
{
    // With no device, or a timer the host holds back, nothing is queued here.
    if (m_device == nullptr || !m_host.TimerAllowed(this, id))
        return;
    // The timer id doubles as the work's queue key.
    QueueWork(id, [this, id](const ThreadParam &) {
        // On the worker: Fire does this timer's device work and returns the timers to arm next.
        const std::vector<TimerArm> arms = m_timers.Fire(id, *m_device);
        const unsigned generation = m_workGeneration;
        // A first-contact timer that re-arms itself has not finished; only one that runs without
        // asking to run again marks the contact as made.
        const bool retry = std::any_of(arms.begin(), arms.end(), [](const TimerArm &arm) {
            return arm.id == kTimerDeviceOpened;
        });
        if (id == kTimerDeviceOpened && !retry && generation == m_generation)
            m_contacted = true;
        // Re-arming happens on the UI thread and only while the connection is unchanged, so the
        // cycle of a device that went away stops.
        QMetaObject::invokeMethod(
            this,
            [this, arms, generation] {
                if (generation != m_generation)
                    return;
                for (const TimerArm &arm : arms)
                    m_host.Port().SetTimer(this, arm.id, arm.ms);
            },
            Qt::QueuedConnection);
    });
}
