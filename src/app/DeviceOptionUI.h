#pragma once

#include "family/DeviceEntry.h"
#include "family/EntryTimers.h"
#include "platform/MainWindowPort.h"
#include "platform/WorkerThread.h"

#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class CDeviceWorker;
class CIlvaneUSBDevice;
class CMpDevicePowerUI;
class COptionUI;

// What an entry needs from the main window: messages and timers, and
// whether the computer is awake (timers that fire while it sleeps wait for
// the wake-up).
class IEntryHost
{
public:
    virtual ~IEntryHost() = default;
    virtual IMainWindowPort &Port() = 0;
    // False while the computer sleeps, or for the status read while status
    // polling is suspended (the window is hidden): the timer is then run
    // again when that ends.
    virtual bool TimerAllowed(ITimerTarget *target, unsigned id) = 0;
};

// One entry of the device list on the left of the main window: the
// device's icon and name, its option that selects the device, the option
// that marks it for synchronised lighting, and its power indicator. It runs
// the device's timer cycle (CEntryTimers) on the main window's timers; the
// work of each timer runs on the device's worker (CDeviceWorker), never on
// the UI thread.
class CDeviceOptionUI : public QWidget, public IDeviceEntry, public ITimerTarget
{
    Q_OBJECT
public:
    static QString ClassName() { return QStringLiteral("DeviceOption"); }
    // Message asking the main window to show (lParam 1) or hide (0) entry
    // wParam.
    static constexpr unsigned kMsgEntryState = 0x0D03;

    CDeviceOptionUI(QWidget *content, IEntryHost &host, int index, QWidget *parent = nullptr);
    ~CDeviceOptionUI() override;

    int Index() const { return m_index; }
    QWidget *Content() const { return m_content; }
    COptionUI *SelectOption() const { return m_select; }
    COptionUI *SynchroOption() const { return m_synchro; }

    // The device and its worker (started here).
    void SetDevice(CIlvaneUSBDevice *device);
    CIlvaneUSBDevice *Device() const { return m_device; }
    void SetPowerIndicator(CMpDevicePowerUI *power, int index)
    {
        m_power = power;
        m_powerIndex = index;
    }
    CMpDevicePowerUI *PowerIndicator() const { return m_power; }
    int PowerIndex() const { return m_powerIndex; }
    void SetTabBinding(const QString &layout, int index)
    {
        m_tabLayout = layout;
        m_tabIndex = index;
    }
    QString TabLayout() const { return m_tabLayout; }
    int TabIndex() const { return m_tabIndex; }

    // Type code and variant choose the icons and tooltip.
    void SetDeviceType(int typeCode, int variant);
    int TypeCode() const { return m_type; }
    int Variant() const { return m_variant; }
    QString IconStem() const { return m_iconStem; }
    void RefreshIcons();

    // The visible flag (the entry stays in the list while it is unset).
    void SetEntryVisible(bool visible);
    bool IsSelected() const;
    void Select(bool notify = true);
    bool IsSynchronised() const;
    void SetSynchronised(bool on);

    // Starts the timer cycle: timer 1001 after ms.
    void StartCycle(unsigned ms);
    const CEntryTimers &Timers() const { return m_timers; }
    // The device's worker, for device work the main window starts (a link
    // switch); null before SetDevice.
    CDeviceWorker *Worker() const { return m_worker.get(); }
    // Queues work on the device's worker that belongs to the current
    // connection: when the interface goes away (CancelWork) before it ran,
    // it does not run; what it shows or arms afterwards is dropped.
    // work gets the worker's stop, which its waits watch.
    void QueueWork(unsigned key, std::function<void(const ThreadParam &)> work);
    // True while the connection work was queued for is the current one.
    bool WorkCurrent() const { return m_workGeneration == m_generation; }
    // The device's interface went away: its timers' pending work is dropped
    // and nothing a running one reports afterwards is acted on.
    void CancelWork();
    // Stops the worker (before the device object goes).
    void StopWorker();
    // Nothing queued or running on the worker.
    bool WorkerIdle() const;
    // The first contact of the current connection (timer 1001) has run: the
    // device was read and its page filled.
    bool FirstContactDone() const { return m_contacted; }

    // IDeviceEntry
    bool IsEntryVisible() override { return m_visible; } // any thread
    void ShowEntry(bool visible) override;
    bool IsEntrySelected() override { return m_visible && IsSelected(); }
    void ShowPowerStatus(std::span<const std::uint8_t> status) override;
    void RepaintPowerIndicator() override;

    // ITimerTarget
    void OnTimer(unsigned id) override;

private:
    QWidget *m_content;
    IEntryHost &m_host;
    int m_index;
    COptionUI *m_select = nullptr;
    COptionUI *m_synchro = nullptr;
    CIlvaneUSBDevice *m_device = nullptr;
    CMpDevicePowerUI *m_power = nullptr;
    int m_powerIndex = -1;
    QString m_tabLayout;
    int m_tabIndex = -1;
    int m_type = 0;
    int m_variant = 0;
    QString m_iconStem = QStringLiteral("unknow_device");
    std::atomic<bool> m_visible{true};
    CEntryTimers m_timers; // used by the worker
    std::unique_ptr<CDeviceWorker> m_worker;
    // Counts the connections (CancelWork); work reports only while its
    // connection is the current one.
    std::atomic<unsigned> m_generation{0};
    std::atomic<unsigned> m_workGeneration{0}; // of the work running now
    std::atomic<bool> m_contacted{false};
};
