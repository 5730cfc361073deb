/*
 * Runs the main window's life and its message hub. The constructor builds the lighting coordinator
 * and page routing, CreateMain builds the layout and InitWindow adds the tray. WindowInit then
 * lists the mouse and keyboard entries, starts the lighting and the polling thread, and keeps the
 * window hidden until the polling thread's first product message. Posted or sent messages and
 * timer requests from other threads are queued under m_handedLock and run on the UI thread in the
 * order they came. Each timer passes TimerAllowed first: while asleep it waits in
 * m_deferredTimers, and a status read waits in m_pausedStatus while the window is hidden; both are
 * re-armed at 0 ms on wake-up or show.
 */
#include "app/MainWnd.h"

#include "app/AppPanels.h"
#include "app/AppRules.h"
#include "app/DeviceNotice.h"
#include "app/DevicePageUI.h"
#include "app/WindowShell.h"
#include "coordination/LightingCoordinator.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceMessages.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Trace.h"
#include "profile/StoreNotice.h"
#include "ui/AboutWnd.h"
#include "ui/ControlUtil.h"
#include "ui/DpiScaler.h"
#include "ui/HeapTrimTimer.h"
#include "ui/LanguageManager.h"
#include "ui/OptionUI.h"
#include "ui/ShellSettings.h"
#include "ui/SkinFrame.h"
#include "ui/SkinResources.h"
#include "ui/TextResources.h"
#include "update/ui/SetWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>

QWidget *CMainWnd::CMainTags::CreateControl(const QString &tag, QWidget *parent)
{
    // The tag table decides which custom control a layout tag becomes; the dialog builder asks
    // through Callback().
    return table.CreateControl(tag, parent);
}

CMainWnd::CMainWnd(std::shared_ptr<IHidBackend> backend, QWidget *parent)
    : CWindowBase(parent), m_backend(std::move(backend)),
      m_lighting(std::make_unique<CLightingCoordinator>())
{
    // The page panels are registered before anything builds a layout that names them.
    RegisterPagePanels();
    // The route context keeps a reference to this window, so it is made after the members it may
    // reach are constructed.
    m_routes = std::make_unique<CRouteContext>(*this);
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(CSkinResources::Instance().ExistingImagePath("common/logo.svg")));
}

CMainWnd::~CMainWnd()
{
    // The listener and the language callback capture this window, so they are cleared first; a
    // later store report or language switch then has no window to call.
    storenotices::SetListener(nullptr);
    CLanguageManager::Shared().OnApplied = nullptr;
    if (CSetWnd *settings = CSetWnd::Current())
        delete settings;
    delete m_shell;
    m_shell = nullptr;
    // The polling and lighting threads stop before the entry workers and devices they may still
    // reach.
    StopThreads();
    // The workers finish with the devices before the devices go.
    for (CDeviceOptionUI *entry : m_entries) {
        // Each entry's timers go before its worker stops, so no timer queues new work for a
        // stopped worker.
        m_timers.KillAll(entry);
        entry->StopWorker();
    }
    m_timers.KillAll(this);
    // The device objects stop their own threads; their pages go with the
    // window afterwards.
    for (auto &family : m_families) {
        // The page's preview callback captures the device by reference, so it is cleared before
        // the device is reset.
        if (family->page != nullptr)
            family->page->SetPreviewSource(nullptr);
        if (family->device) {
            // The device leaves the lighting roster and drops its links to page, entry and timer
            // target before it is destroyed.
            m_lighting->Roster().Remove(family->device.get());
            family->device->BindPage(nullptr);
            family->device->BindEntry(nullptr);
            family->device->SetEntryTimerTarget(nullptr);
        }
        family->device.reset();
    }
}

bool CMainWnd::CreateMain()
{
    return Create("XML_MAIN");
}

void CMainWnd::InitWindow()
{
    Trace("InitWindow");
    // These title buttons are hidden in every case.
    for (const char *name : {"gamemodebtn", "cloudbtn", "smarteyesbtn", "maxbtn", "restorebtn"})
        ControlUtil::SetVisible(Root(), name, false);
    CreateTray();
    // The shell is created after the tray, and the destructor deletes it before stopping the
    // threads.
    m_shell = new CWindowShell(*this);
}

bool CMainWnd::WindowInit()
{
    // Other programs learn that this one drives the lighting.
    emit LightControlAnnounced(1);
    CLanguageManager &languages = CLanguageManager::Shared();
    // The language manager calls back with an index that is ignored; the window recomposes its own
    // texts.
    languages.OnApplied = [this](int) { OnLanguageApplied(); };
    languages.ApplyLanguage(languages.SavedLanguageIndex());
    // The stores report from whichever thread found the problem; the message
    // is shown on the UI thread.
    storenotices::SetListener([self = QPointer<CMainWnd>(this)](const StoreNotice &notice) {
        // invokeMethod on qApp with a queued connection runs the lambda on the UI thread; the
        // QPointer check skips the notice if the window is gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [self, notice] {
                if (self)
                    ShowStoreNotice(self, notice, self->Dpi());
            },
            Qt::QueuedConnection);
    });
    // The slot table is copied before the entries, since CreateEntry picks each device's interface
    // row from it.
    m_slots = catalogue::InterfaceSlots();
    // The mouse and the keyboard are listed before any device is found.
    CreateEntry(catalogue::DeviceRowOfType(kTypeMouse), 0);
    CreateEntry(catalogue::DeviceRowOfType(kTypeKeyboard), 0);
    // With both entries still hidden, the no-device panel is shown.
    UpdateNoDevice();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_screenSize = screen->size() * screen->devicePixelRatio();
    m_lighting->SetScreenSize(m_screenSize.width(), m_screenSize.height());
    m_lighting->Start();
    hide(); // shown once the polling thread has looked at every device
    m_discovery = std::make_unique<CDeviceDiscovery>(*this, m_slots, m_backend);
    // m_initDone is set even when the polling thread fails to start; only the return value reports
    // the failure.
    const bool started = m_discovery->Start();
    // The fit-to-monitor timer fires after 100 ms and then scales and centres the window.
    SetTimer(this, kTimerFitMonitor, 100);
    m_initDone = true;
    return started;
}

void CMainWnd::StopThreads()
{
    // Lighting stops before discovery; discovery is given 1000 ms and reset, so a second call
    // skips it.
    m_lighting->Stop();
    if (m_discovery) {
        m_discovery->Stop(1000);
        m_discovery.reset();
    }
}

// --- messages ---

void CMainWnd::HandOver(std::function<void()> call)
{
    {
        std::lock_guard lock(m_handedLock);
        // Each call gets exactly one queued wake-up, so the queue and the wake-ups stay equal in
        // number.
        m_handed.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "RunHandedOver", Qt::QueuedConnection);
}

void CMainWnd::RunHandedOver()
{
    std::function<void()> call;
    {
        std::lock_guard lock(m_handedLock);
        // An empty queue is only a guard; normally each wake-up finds its own call.
        if (m_handed.empty())
            return;
        call = std::move(m_handed.front());
        m_handed.pop_front();
    }
    // The call runs outside the lock, so it may itself hand over more calls without deadlock.
    call();
}

void CMainWnd::Post(unsigned msg, WParam wParam, LParam lParam)
{
    // The message is captured by value and handled later on the UI thread; Post never waits.
    HandOver([this, msg, wParam, lParam] { HandleMessage(msg, wParam, lParam); });
}

LParam CMainWnd::Send(unsigned msg, WParam wParam, LParam lParam, CEvent *senderStop)
{
    // On the UI thread the message runs directly, since waiting for a queued call on this thread
    // would never end.
    if (QThread::currentThread() == thread())
        return HandleMessage(msg, wParam, lParam);
    struct Reply
    {
        std::mutex lock;
        std::condition_variable done;
        bool handled = false;
        LParam result = 0;
    };
    // The reply is shared, so a sender that gives up early leaves a live object for the handler to
    // write into.
    auto reply = std::make_shared<Reply>();
    HandOver([this, reply, msg, wParam, lParam] {
        const LParam result = HandleMessage(msg, wParam, lParam);
        std::lock_guard guard(reply->lock);
        reply->result = result;
        reply->handled = true;
        reply->done.notify_all();
    });
    std::unique_lock guard(reply->lock);
    // The wait runs in 10 ms slices so senderStop is checked between them; a stop returns 0 even
    // if the handler runs later.
    while (!reply->handled) {
        if (senderStop != nullptr && senderStop->IsSet())
            return 0;
        reply->done.wait_for(guard, std::chrono::milliseconds(10));
    }
    return reply->result;
}

void CMainWnd::SetTimer(ITimerTarget *target, unsigned id, unsigned ms)
{
    // m_timers is only changed on the UI thread; other threads hand the change over, in order with
    // their other calls.
    if (QThread::currentThread() == thread()) {
        m_timers.SetTimer(target, id, ms);
        return;
    }
    HandOver([this, target, id, ms] { m_timers.SetTimer(target, id, ms); });
}

void CMainWnd::KillTimer(ITimerTarget *target, unsigned id)
{
    if (QThread::currentThread() == thread()) {
        m_timers.KillTimer(target, id);
        return;
    }
    HandOver([this, target, id] { m_timers.KillTimer(target, id); });
}

bool CMainWnd::TimerAllowed(ITimerTarget *target, unsigned id)
{
    // The set holds each target and id once, so a timer that fires twice while asleep is re-armed
    // once.
    if (!m_awake) {
        // Asleep: the timer runs once the computer is awake again.
        m_deferredTimers.insert({target, id});
        return false;
    }
    // Only entry status reads pause while hidden; the window's own timers and other ids keep
    // running.
    if (id == kTimerPowerStatus && target != this && StatusPollingSuspended()) {
        m_pausedStatus.insert(target);
        return false;
    }
    return true;
}

bool CMainWnd::StatusPollingSuspended() const
{
    return !isVisible();
}

void CMainWnd::showEvent(QShowEvent *event)
{
    CWindowBase::showEvent(event);
    CHeapTrimTimer::Request(); // what building the window left behind
    // The set is moved out so a target paused again while re-armed lands in a fresh set; clear()
    // leaves the moved-from set defined as empty.
    const auto paused = std::move(m_pausedStatus);
    m_pausedStatus.clear();
    for (ITimerTarget *target : paused)
        m_timers.SetTimer(target, kTimerPowerStatus, 0);
}

void CMainWnd::ForgetTimers(ITimerTarget *entry)
{
    m_timers.KillAll(entry);
    // Held timers are dropped too, so a wake-up or show never re-arms a timer for a device that
    // went away.
    std::erase_if(m_deferredTimers, [entry](const auto &held) { return held.first == entry; });
    m_pausedStatus.erase(entry);
}

void CMainWnd::OnTimer(unsigned id)
{
    // The window's own timers are held while asleep like any other.
    if (!TimerAllowed(this, id))
        return;
    if (id == kTimerFitMonitor) {
        FitToMonitor();
        update();
        // The audio recorder is started here once it exists.
    } else if (id == kTimerTrayMenu) {
        OpenTrayMenu();
    }
}

LParam CMainWnd::HandleMessage(unsigned msg, WParam wParam, LParam lParam)
{
    if (msg == kUwmProductMsg) {
        // The polling thread's first pass: a program started hidden stays
        // in the tray.
        const bool first = !m_firstShowDone;
        // Only the first product message may keep the window in the tray; later ones always show
        // it.
        m_firstShowDone = true;
        // Starting hidden is honoured only with a system tray, otherwise the window could not be
        // reached.
        if (first && ShellSettings::StartHidden() && QSystemTrayIcon::isSystemTrayAvailable())
            return 0;
        ShowAndRaise();
        return 0;
    }
    // Interfaces that come and go are bound even while the computer sleeps
    // (the polling thread has already claimed their slots; dropping the
    // message would lose the device until it is plugged again). What talks
    // to the devices, the entry timers, waits for the wake-up.
    if (msg == kMsgInterfaceArrived) {
        InterfaceArrived(int(wParam));
        return 0;
    }
    if (msg == kMsgInterfaceRemoved) {
        InterfaceRemoved(int(wParam));
        return 0;
    }
    // Everything else is ignored while the computer sleeps.
    if (!m_awake)
        return 0;
    switch (msg) {
    case kMsgShowProgress:
        ControlUtil::SetVisible(Root(), "setting_progress", true);
        break;
    case kMsgLanguageChanged:
        CLanguageManager::Shared().ApplyLanguage(int(wParam));
        // A rebuilt font table comes at the layouts' own scale.
        if (Dpi() != 96)
            DpiScaler::Apply(Root(), Dpi());
        break;
    case kMsgOpenSettings:
        OpenSettings(false);
        break;
    case kMsgClearUpdateBadge:
        if (QWidget *badge = ControlUtil::Find(Root(), "setbtn"))
            badge->setProperty("foreimage", QString());
        break;
    case CIlvaneUSBDevice::kMsgDeviceNotice:
        // lParam carries the catalogue row and wParam the notice number the device turns into a
        // text id.
        for (auto &family : m_families)
            if (family->row == int(lParam) && family->device)
                ShowDeviceNotice(
                    this, QString::fromUtf8(family->device->NoticeTextId(unsigned(wParam))), Dpi());
        break;
    case CDeviceOptionUI::kMsgEntryState:
        // lParam 1 shows the entry and selects it only when no entry was visible before; anything
        // else hides it.
        if (lParam == 1) {
            ShowEntry(int(wParam), true, VisibleEntryCount() == 0);
        } else {
            HideEntry(int(wParam));
        }
        break;
    default:
        break; // 0xD00, 0xD01 and the settings window's messages: nothing yet
    }
    return 0;
}

void CMainWnd::OnPrepareForSleep(bool sleeping)
{
    if (sleeping) {
        // While asleep the devices leave software lighting, whatever the light-control state.
        m_awake = false;
        for (auto &family : m_families)
            if (family->device)
                family->device->SetSoftwareLighting(false);
        return;
    }
    m_awake = true;
    for (auto &family : m_families)
        if (family->device)
            family->device->SetSoftwareLighting(m_lightControl != 0);
    const auto deferred = std::move(m_deferredTimers);
    m_deferredTimers.clear();
    for (const auto &[target, id] : deferred)
        m_timers.SetTimer(target, id, 0);
}

void CMainWnd::SetLightControlState(int state)
{
    // Any non-zero state counts as 1, so 5 is stored as 1.
    m_lightControl = state != 0 ? 1 : 0;
    SetTextId(ControlUtil::Find(Root(), "control_light_status"),
              m_lightControl != 0 ? "control_light_text" : "no_control_light_text");
    for (auto &family : m_families)
        if (family->device)
            family->device->SetSoftwareLighting(m_lightControl != 0);
}

// --- notifications ---

void CMainWnd::Notify(TNotifyUI &msg)
{
    const QString name = msg.SenderName();
    // Timer notifications are left out of the trace.
    if (msg.sType != QLatin1String("timer"))
        Trace("notify %s %s", qPrintable(msg.sType), qPrintable(name));
    if (msg.sType == QLatin1String("click")) {
        // Every click passes the title handler first and then the router below.
        OnTitleClick(name);
        if (name == QLatin1String("device_select_prev"))
            SelectPrevious();
        else if (name == QLatin1String("device_select_next"))
            SelectNext();
    } else if (msg.sType == QLatin1String("selectchanged") &&
               name == QLatin1String("device_select")) {
        auto *option = qobject_cast<COptionUI *>(msg.pSender);
        // Deselection events are ignored; only the newly selected option picks a device.
        if (option == nullptr || !option->IsSelected())
            return;
        for (CDeviceOptionUI *entry : m_entries)
            if (entry->SelectOption() == option)
                OnDeviceSelected(entry);
        // Selection changes of the device list end here and are not routed to the pages.
        return;
    }
    // The device pages' controls go to the router.
    m_routes->Route(msg);
}

void CMainWnd::OnTitleClick(const QString &name)
{
    if (name == QLatin1String("closebtn")) {
        // Closing keeps the program running in the tray, unless the user
        // chose to quit on close; without a tray there would be no way back
        // to the window, so it ends the program.
        if (ShellSettings::CloseToTray() && m_tray != nullptr &&
            QSystemTrayIcon::isSystemTrayAvailable()) {
            hide();
            // Hidden to the tray, the mouse and keyboard devices are marked as in the background.
            SetBackgroundMark(true);
        } else {
            ExitProgram();
        }
    } else if (name == QLatin1String("minbtn")) {
        showMinimized();
    } else if (name == QLatin1String("maxbtn")) {
        showMaximized();
    } else if (name == QLatin1String("restorebtn")) {
        showNormal();
    } else if (name == QLatin1String("skinbtn")) {
        // The skin frame drops down from its button.
        if (QWidget *button = ControlUtil::Find(Root(), "skinbtn"))
            CSkinFrame::Open(button);
    } else if (name == QLatin1String("setbtn")) {
        OpenSettings(true);
    }
}

void CMainWnd::closeEvent(QCloseEvent *event)
{
    // Only ExitProgram sets m_exiting, so its close() is the one that really closes.
    if (m_exiting) {
        StopThreads();
        event->accept();
        return;
    }
    // Any other close, from the window manager too, follows the close button's rule.
    event->ignore();
    OnTitleClick("closebtn");
}

void CMainWnd::reject()
{
    // Escape does not close the main window.
}

void CMainWnd::SetBackgroundMark(bool background)
{
    // Only the wired and wireless mouse and keyboard types are told whether the window is in
    // front.
    for (auto &family : m_families)
        if (family->device && (family->device->TypeCode() == kTypeMouse ||
                               family->device->TypeCode() == kTypeKeyboard ||
                               family->device->TypeCode() == kTypeMouseWireless ||
                               family->device->TypeCode() == kTypeKeyboardWireless))
            family->device->SetActive(!background);
}

// --- window ---

void CMainWnd::ShowAndRaise()
{
    Trace("show and raise");
    UpdateNoDevice();
    SetBackgroundMark(false);
    showNormal();
    raise();
    activateWindow();
}

void CMainWnd::ShowOrHide()
{
    // A minimized window counts as hidden, so a tray click restores it.
    const bool shown = isVisible() && !isMinimized();
    UpdateNoDevice();
    if (shown) {
        hide();
        SetBackgroundMark(true);
        return;
    }
    FitToMonitor();
    showNormal();
    raise();
    activateWindow();
    SetBackgroundMark(false);
}

void CMainWnd::FitToMonitor()
{
    // Logical pixels throughout: Qt itself scales them to the screen's
    // device pixels, so a 200 % panel is measured at half its pixel size.
    QScreen *screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    // With an override the area is the override at the origin and the window is not moved.
    QSize monitor = m_monitorOverride;
    // Offscreen (screenshots, tests) there is no monitor to fit.
    if (!monitor.isValid() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QRect area(QPoint(0, 0), monitor);
    if (!monitor.isValid() && screen != nullptr) {
        monitor = screen->size();
        area = screen->availableGeometry();
    }
    if (!monitor.isValid())
        return;
    // The dpi is chosen for the full monitor size and then fitted so BaseSize fits the available
    // area.
    const int dpi = AppRules::FittingDpi(AppRules::DpiForMonitor(monitor.width(), monitor.height()),
                                         BaseSize(), area.size());
    if (dpi != Dpi())
        SetDpi(dpi);
    if (!m_monitorOverride.isValid())
        move(area.center() - rect().center());
}

void CMainWnd::CreateTray()
{
    m_trayMenu = new QMenu(this);
    // The menu is built even without a system tray.
    QAction *settings = m_trayMenu->addAction(QString());
    SetActionTextId(settings, "setwnd_menu_text");
    settings->setObjectName("setwnd_menu");
    connect(settings, &QAction::triggered, this, [this] { OpenSettings(false); });
    QAction *about = m_trayMenu->addAction(QString());
    SetActionTextId(about, "about_menu_text");
    about->setObjectName("about_menu");
    connect(about, &QAction::triggered, this, [this] { CAboutWnd::Open(this, kRelease); });
    QAction *exit = m_trayMenu->addAction(QString());
    SetActionTextId(exit, "exit_menu_text");
    exit->setObjectName("exit");
    connect(exit, &QAction::triggered, this, [this] { ExitProgram(); });
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(LookupText("tray_tooltip_text"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            ShowOrHide();
        else if (r == QSystemTrayIcon::Context)
            SetTimer(this, kTimerTrayMenu, 10);
    });
    m_tray->show();
}

void CMainWnd::OpenTrayMenu()
{
    if (m_trayMenu != nullptr)
        m_trayMenu->popup(QCursor::pos());
}

bool CMainWnd::TrayMenuOpen() const
{
    return m_trayMenu != nullptr && m_trayMenu->isVisible();
}

void CMainWnd::ExitProgram()
{
    // m_exiting is set before close(), so closeEvent accepts instead of hiding to the tray.
    m_exiting = true;
    CWindowShell::CloseChildWindows(*this);
    StopThreads();
    close();
    // closeEvent calls StopThreads again; discovery is already reset by then.
    QApplication::quit();
}
