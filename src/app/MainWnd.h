#pragma once

#include "app/DeviceOptionUI.h"
#include "app/RouteContext.h"
#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/MainWindowPort.h"
#include "ui/LayoutTagTable.h"
#include "ui/UiTimers.h"
#include "ui/WindowBase.h"
#include "update/UpdateProducts.h"

#include <QList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CDeviceDiscovery;
class CLightingCoordinator;
class CDevicePageUI;
class CWindowShell;
class CMpDevicePowerUI;
class IHidBackend;
class QMenu;
class QSystemTrayIcon;

// The program's main window: the device list on the left, the page of the
// selected device on the right, the title bar and the tray icon. It owns the
// device objects, their pages and list entries, runs the device polling
// thread and handles the messages of the device layer (IMainWindowPort: posted
// and sent messages run on the UI thread, one-shot timers by owner and id).
class CMainWnd : public CWindowBase, public IMainWindowPort, public IEntryHost, public ITimerTarget
{
    Q_OBJECT
public:
    static constexpr const char *kTitle = "VORNEL Keyboard R30 Driver";
    // The release text of the about window.
    static constexpr const char *kRelease = "2022.1001A";
    // Private messages of the window.
    static constexpr unsigned kMsgShowProgress = 0x0C00;
    static constexpr unsigned kMsgLanguageChanged = 0x0C11;
    static constexpr unsigned kMsgOpenSettings = 0x0C15;
    static constexpr unsigned kMsgClearUpdateBadge = 0x0C16;
    static constexpr unsigned kMsgSettingsRead = 0x0D00;
    static constexpr unsigned kMsgStatusRead = 0x0D01;
    // Window timers.
    static constexpr unsigned kTimerFitMonitor = 1011;
    static constexpr unsigned kTimerTrayMenu = 1032;

    // backend: where the polling thread looks for devices (null: the
    // process's back-end).
    explicit CMainWnd(std::shared_ptr<IHidBackend> backend = nullptr, QWidget *parent = nullptr);
    ~CMainWnd() override;

    // Builds the main layout; false when it is missing or broken.
    bool CreateMain();
    // Window initialisation: language, slots, the mouse and keyboard
    // entries, screen size, hidden until the polling thread's first pass,
    // the polling thread, timer 1011. False when the polling thread could
    // not be started.
    bool WindowInit();
    // Stops the threads in order (none is ever killed).
    void StopThreads();

    // --- IMainWindowPort ---
    void Post(unsigned msg, WParam wParam, LParam lParam) override;
    LParam Send(unsigned msg, WParam wParam, LParam lParam, CEvent *senderStop = nullptr) override;
    void SetTimer(ITimerTarget *target, unsigned id, unsigned ms) override;
    void KillTimer(ITimerTarget *target, unsigned id) override;
    bool TimerArmed(ITimerTarget *target, unsigned id) const
    {
        return m_timers.IsArmed(target, id);
    }
    // A timer that fired while it could not run (asleep, or the status read
    // while the window is hidden) and waits to run again.
    bool TimerHeld(ITimerTarget *target, unsigned id) const
    {
        return m_deferredTimers.count({target, id}) != 0 ||
               (id == kTimerPowerStatus && m_pausedStatus.count(target) != 0);
    }
    // --- IEntryHost ---
    IMainWindowPort &Port() override { return *this; }
    bool TimerAllowed(ITimerTarget *target, unsigned id) override;
    // --- ITimerTarget (the window's own timers) ---
    void OnTimer(unsigned id) override;

    // Every message, on the UI thread.
    LParam HandleMessage(unsigned msg, WParam wParam, LParam lParam);
    void Notify(TNotifyUI &msg) override;

    // --- device list (left side) ---
    bool CreateEntry(int rowIndex, int variant);
    void InterfaceArrived(int slot);
    void InterfaceRemoved(int slot);
    void ShowEntry(int index, bool visible, bool select);
    void HideEntry(int index);
    void SelectPrevious();
    void SelectNext();
    int FirstVisibleEntry() const;
    int VisibleEntryCount() const;
    CIlvaneUSBDevice *SelectedDevice() const;
    CDeviceOptionUI *EntryOfRow(int rowIndex) const;
    CDevicePageUI *PageOfRow(int rowIndex) const;
    CIlvaneUSBDevice *DeviceOfRow(int rowIndex) const;
    const QList<CDeviceOptionUI *> &Entries() const { return m_entries; }
    std::vector<InterfaceRow> &Slots() { return m_slots; }
    bool NoDeviceShown() const;

    // --- window ---
    void ShowAndRaise();
    void ShowOrHide();
    void FitToMonitor();
    // The monitor size fit-to-monitor measures (tests may set it).
    void SetMonitorSizeOverride(QSize size) { m_monitorOverride = size; }
    // Suspend (true) and resume (false), as logind announces them.
    void OnPrepareForSleep(bool sleeping);
    bool IsAwake() const { return m_awake; }
    // Status polling (the battery reads of timer 1005) is suspended while
    // the window is hidden and runs again as soon as it is shown.
    bool StatusPollingSuspended() const;
    // 0 or 1: whether this program drives the lighting of the devices.
    void SetLightControlState(int state);
    int LightControlState() const { return m_lightControl; }
    bool IsInitialised() const { return m_initDone; }
    // The primary screen's size recorded at initialisation.
    QSize ScreenSize() const { return m_screenSize; }
    // The routing of the device pages' notifications.
    CRouteContext &Routes() { return *m_routes; }
    // Synchronised lighting, game events and the audio-reactive lighting.
    CLightingCoordinator &Lighting() { return *m_lighting; }

    // --- settings (MainWndSettings.cpp) ---
    // Opens the settings window: beside the title bar's "setbtn", or centred.
    void OpenSettings(bool besideSetButton);
    // The update items of the connected devices and of the program.
    std::vector<UpdateItem> UpdateItems() const;
    // After a language switch: the texts the window composes itself, and the
    // open small windows.
    void OnLanguageApplied();
    bool TrayMenuOpen() const;
    // Activation, hover, monitor changes, the background and the title-bar
    // menu.
    CWindowShell *Shell() const { return m_shell; }
    // Exit from the tray or title-bar menu (or closing without a tray):
    // closes the child windows, stops the threads and ends the program.
    void ExitProgram();

signals:
    // The lighting control was taken (1) or given up (0).
    void LightControlAnnounced(int state);
    // A game event ("Game_Start", ...) arrived.
    void GameEvent(const QString &name);
    // The selected entry was hidden (its device went away): the panels end
    // any key capture or macro recording they run for device.
    void SelectedEntryHidden(CIlvaneUSBDevice *device);

protected:
    void InitWindow() override;
    IDialogBuilderCallback *Callback() override { return &m_tags; }
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    struct Family
    {
        int row = -1;
        std::unique_ptr<CIlvaneUSBDevice> device;
        CDevicePageUI *page = nullptr;
        CDeviceOptionUI *entry = nullptr;
        CMpDevicePowerUI *power = nullptr;
    };
    Family *FamilyOfSlot(int slot);
    Family *FamilyOfEntry(const CDeviceOptionUI *entry);
    void Attach(int slot);
    void SwitchLink(Family &family, int fromSlot, int toSlot);
    void UpdateNoDevice();
    // Kills an entry's timers, those held for the wake-up or the window's
    // return included: nothing runs for a device that went away.
    void ForgetTimers(ITimerTarget *entry);
    void OnDeviceSelected(CDeviceOptionUI *entry);
    void OnTitleClick(const QString &name);
    void CreateTray();
    void OpenTrayMenu();
    void SetBackgroundMark(bool background);

    // Messages posted or sent from other threads run on the UI thread in the
    // order they came. They are handed over through this queue under its
    // lock, Qt only waking the UI thread for each, so the hand-over is one
    // the thread checker can see too.
    void HandOver(std::function<void()> call);
    Q_INVOKABLE void RunHandedOver();
    std::mutex m_handedLock;
    std::deque<std::function<void()>> m_handed;

    class CMainTags : public IDialogBuilderCallback
    {
    public:
        QWidget *CreateControl(const QString &tag, QWidget *parent) override;
        CLayoutTagTable table;
    };

    std::shared_ptr<IHidBackend> m_backend;
    CMainTags m_tags;
    CUiTimers m_timers;
    std::vector<InterfaceRow> m_slots;
    std::unique_ptr<CDeviceDiscovery> m_discovery;
    std::unique_ptr<CLightingCoordinator> m_lighting;
    std::vector<std::unique_ptr<Family>> m_families;
    QList<CDeviceOptionUI *> m_entries;
    CWindowShell *m_shell = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QSize m_screenSize;
    QSize m_monitorOverride;
    bool m_awake = true;
    std::set<std::pair<ITimerTarget *, unsigned>> m_deferredTimers; // until the wake-up
    std::set<ITimerTarget *> m_pausedStatus; // timer 1005 until the window shows
    int m_lightControl = 1;
    bool m_initDone = false;
    bool m_exiting = false;
    bool m_displayChanged = false;
    std::unique_ptr<CRouteContext> m_routes;
    bool m_firstShowDone = false;
};
