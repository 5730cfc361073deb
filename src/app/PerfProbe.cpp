/*
 * Measures the program's performance when VORNEL_PERF_OUT is set, and writes the figures as JSON
 * to that path before exiting the application. The constructor reads the scenario from the
 * environment and polls WatchStart every 5 ms until every emulated device's link is open and the
 * shown page has real colour, or until 8 s have passed. Two seconds later BeginWindow takes a
 * /proc sample and starts counting paints and draining logged frames. EndWindow runs after the
 * configured seconds, or straight after the first paint in the "start" scenario. It takes a second
 * sample and reports the differences for the process and for each thread.
 */
#include "app/PerfProbe.h"

#include "app/AppRules.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "device/DeviceCatalogue.h"
#include "emulator/DemoSession.h"
#include "emulator/FrameLog.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/IlvaneKeyboardDevice.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Times in milliseconds: the start watch polls every kWatchMs, the window begins kSettleMs after
// the watch ends, and the watch stops waiting kAppearLimitMs after construction.
constexpr int kWatchMs = 5;
constexpr int kSettleMs = 2000;
constexpr int kAppearLimitMs = 8000;
// Logged frames are collected every kDrainMs, and the stall watch ticks every kStallTickMs.
constexpr int kDrainMs = 200;
constexpr int kStallTickMs = 2;
// The keyboard effect used when VORNEL_PERF_KEYBOARD_EFFECT is unset.
constexpr int kAudioEffect = 29;

std::int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // SinceT0Ms subtracts VORNEL_PERF_T0 from this value, so that variable has to hold nanoseconds
    // of the same monotonic clock.
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string Env(const char *name, const char *fallback = "")
{
    const char *value = std::getenv(name);
    // An unset variable gives the fallback, while a set but empty one gives the empty string.
    return value != nullptr ? value : fallback;
}

QJsonObject Cadence(const framelog::CCadenceMeter &meter, double seconds)
{
    // Turns the meter's result over the given seconds into the JSON fields of one family.
    const framelog::Cadence c = meter.Result(seconds);
    QJsonObject o;
    o["frames"] = c.frames;
    o["fps"] = c.framesPerSecond;
    o["within1msPercent"] = c.within1msPercent;
    o["p99ErrorMs"] = c.p99ErrorMs;
    o["maxErrorMs"] = c.maxErrorMs;
    return o;
}

} // namespace

CPerfProbe *CPerfProbe::FromEnvironment(CMainWnd &window, CDemoSession *demo)
{
    // Without an output path there is no probe, and the caller gets null.
    if (Env("VORNEL_PERF_OUT").empty())
        return nullptr;
    return new CPerfProbe(window, demo);
}

CPerfProbe::CPerfProbe(CMainWnd &window, CDemoSession *demo)
    : QObject(&window), m_window(window), m_demo(demo)
{
    m_out = Env("VORNEL_PERF_OUT");
    m_page = Env("VORNEL_PERF_PAGE", "mouse");
    m_scenario = Env("VORNEL_PERF_SCENARIO", "stream");
    // The value is at least 1 second: "0", or a text atoi cannot read (which gives 0), becomes 1.
    m_seconds = std::max(1, std::atoi(Env("VORNEL_PERF_SECONDS", "30").c_str()));
    m_keyboardEffect =
        std::atoi(Env("VORNEL_PERF_KEYBOARD_EFFECT", std::to_string(kAudioEffect).c_str()).c_str());
    const std::string t0 = Env("VORNEL_PERF_T0");
    // Without VORNEL_PERF_T0 the times count from construction; std::stoll throws on a value that
    // is not a number.
    m_t0Ns = t0.empty() ? MonotonicNs() : std::stoll(t0);
    // m_clock measures the kAppearLimitMs wait from here.
    m_clock.start();
    // The window filter catches the first paint and is removed right after it.
    m_window.installEventFilter(this);
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, [this] { WatchStart(); });
    m_watch.start();
    m_drain.setInterval(kDrainMs);
    connect(&m_drain, &QTimer::timeout, this, [this] { DrainFrames(); });
    // A precise timer keeps the 2 ms ticks regular, so a late tick shows how long the UI thread
    // was busy.
    m_stallTimer.setTimerType(Qt::PreciseTimer);
    m_stallTimer.setInterval(kStallTickMs);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { TickStallWatch(); });
}

double CPerfProbe::SinceT0Ms() const
{
    return double(MonotonicNs() - m_t0Ns) / 1e6;
}

bool CPerfProbe::eventFilter(QObject *watched, QEvent *event)
{
    // Only paints are looked at, and returning false lets every event through.
    if (event->type() != QEvent::Paint)
        return false;
    // Taken once, on the main window's first paint.
    if (watched == &m_window && m_firstWindowMs < 0) {
        m_firstWindowMs = SinceT0Ms();
        // The process's own CPU time until then does not depend much on
        // what else the machine runs.
        m_firstWindowCpuMs = CpuSeconds("/proc/self/stat") * 1000.0;
        // The task whose id equals the process id is the main thread, so this is the UI thread's
        // CPU time alone.
        m_firstWindowUiCpuMs =
            CpuSeconds("/proc/self/task/" + std::to_string(getpid()) + "/stat") * 1000.0;
        m_window.removeEventFilter(this);
        // In the "start" scenario EndWindow is queued behind this paint and m_begin is taken now,
        // so the interval is tiny and no paints are counted.
        if (m_scenario == "start") {
            // Only the start is measured: the figures are written as soon as
            // the window has painted.
            QTimer::singleShot(0, this, [this] { EndWindow(); });
            m_begin = TakeSample();
        }
    }
    // Counting is on only between BeginWindow and EndWindow. The application-wide filter then sees
    // every widget's paint, and top-level windows are also counted separately.
    if (m_measuring) {
        ++m_paints;
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget != nullptr && widget->isWindow())
            ++m_windowPaints;
    }
    return false;
}

// Until the devices are there: when each device's link opened, when the
// shown page first showed real colours, when each device got its first
// light frame.
void CPerfProbe::WatchStart()
{
    if (m_scenario == "start") {
        m_watch.stop();
        return;
    }
    const int shownRow = AppRules::RowOfFamilyWord(m_page);
    // The devices can only count as all live once the window has painted.
    bool allLive = m_firstWindowMs >= 0;
    int expected = 0;
    // Without a demo session there are no devices, so only the first paint and the time limit end
    // the watch.
    for (CDeviceModel *model :
         m_demo != nullptr ? m_demo->Emulator().Devices() : std::vector<CDeviceModel *>{}) {
        ++expected;
        const std::string family = model->Family();
        const int row = AppRules::RowOfFamilyWord(family);
        CIlvaneUSBDevice *device = m_window.DeviceOfRow(row);
        if (device == nullptr || !device->Link().IsOpen()) {
            allLive = false;
            continue;
        }
        // try_emplace keeps the first time the link was seen open.
        m_appearedMs.try_emplace(family, SinceT0Ms());
        if (row == shownRow) {
            CDeviceOptionUI *entry = m_window.EntryOfRow(row);
            if (entry != nullptr && entry->IsEntryVisible() && !entry->IsSelected())
                m_window.ShowEntry(entry->Index(), true, true);
            CDevicePageUI *page = m_window.PageOfRow(row);
            const QColor shown =
                page != nullptr ? page->ShownLight(QString::fromStdString(device->LightButton(0)))
                                : QColor();
            // A valid colour other than white counts as real. It is stored once, as the time since
            // that device appeared.
            if (shown.isValid() && shown != QColor(Qt::white))
                m_liveMs.try_emplace(family, SinceT0Ms() - m_appearedMs[family]);
            else
                allLive = false;
        }
    }
    // Polls again until everything is live or 8 s have passed since construction; either way the
    // measuring window follows.
    if (!allLive && m_clock.elapsed() < kAppearLimitMs)
        return;
    m_watch.stop();
    (void)expected;
    ApplyKeyboardEffect();
    QTimer::singleShot(kSettleMs, this, [this] { BeginWindow(); });
}

long CPerfProbe::StatusValue(const std::string &file, const char *key)
{
    std::ifstream in(file);
    std::string line;
    const std::string prefix = std::string(key) + ":";
    // Returns the number after "key:" on the first line that starts with it; a missing file or key
    // gives 0. For "VmRSS:   1234 kB" atol skips the spaces and stops at " kB", giving 1234.
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

// utime + stime of a /proc stat file, in seconds.
double CPerfProbe::CpuSeconds(const std::string &statFile)
{
    std::ifstream in(statFile);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces, so fields are read after the last ')'. The
    // text two characters on starts at field 3, and counting on from there reaches fields 14 and
    // 15.
    const std::size_t close = all.rfind(')');
    // An unreadable file, or one that ends at the ')', gives 0 seconds.
    if (close == std::string::npos || close + 2 > all.size())
        return 0;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14)
            utime = std::atol(f.c_str());
        if (i == 15) {
            stime = std::atol(f.c_str());
            break;
        }
    }
    // The fields are clock ticks; for example 250 ticks at 100 ticks per second give 2.5 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The keyboard streams only its audio-reactive and external-colour effects:
// it is measured with the audio-reactive one unless VORNEL_PERF_KEYBOARD_EFFECT
// names another (an animated one shows what the page's preview costs). Set
// again when the window begins, in case reading the device back replaced it.
void CPerfProbe::ApplyKeyboardEffect()
{
    if (m_scenario != "stream")
        return;
    auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(
        m_window.DeviceOfRow(AppRules::RowOfFamilyWord("keyboard")));
    if (keyboard == nullptr)
        return;
    LightInfoRecord selection = keyboard->LightSelection();
    // An effect that is already selected is left alone, with no write to the device.
    if (selection.selectItem == m_keyboardEffect)
        return;
    selection.selectItem = m_keyboardEffect;
    keyboard->SetLightInfo(selection);
}

CPerfProbe::Sample CPerfProbe::TakeSample()
{
    Sample s;
    s.wallSeconds = double(MonotonicNs()) / 1e9;
    s.cpuSeconds = CpuSeconds("/proc/self/stat");
    const QDir tasks("/proc/self/task");
    // One entry per thread that exists at sampling time, keyed by thread id.
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::string base = "/proc/self/task/" + tid.toStdString();
        ThreadSample t;
        std::ifstream comm(base + "/comm");
        std::getline(comm, t.name);
        t.sleeps = StatusValue(base + "/status", "voluntary_ctxt_switches");
        t.preemptions = StatusValue(base + "/status", "nonvoluntary_ctxt_switches");
        t.cpuSeconds = CpuSeconds(base + "/stat");
        s.threads[tid.toInt()] = t;
    }
    return s;
}

void CPerfProbe::BeginWindow()
{
    ApplyKeyboardEffect();
    // Frames logged so far are drained while m_measuring is false, so they are discarded and the
    // cadence starts empty.
    DrainFrames();
    m_cadence.clear();
    // Each device is made silent, through its receiver when it has one and no cable, otherwise
    // itself.
    if (m_scenario == "silent-device" && m_demo != nullptr) {
        for (CDeviceModel *model : m_demo->Emulator().Devices()) {
            if (CReceiverModel *receiver = m_demo->Emulator().Receiver(*model);
                receiver != nullptr && !model->CableConnected())
                receiver->SetSilent(true);
            else
                model->SetSilent(true);
            // The device reports a change: its read-back meets the silence.
            model->SendNotification(0x0401);
            const int ms = m_seconds * 1000;
            // At half the window a second change notification arrives, and at three quarters the
            // device is unplugged. Both timers have the probe as context, so they do not fire once
            // it is deleted.
            QTimer::singleShot(ms / 2, this, [model] { model->SendNotification(0x0401); });
            // Pulled out while its worker waits on it.
            QTimer::singleShot(ms * 3 / 4, this,
                               [this, model] { m_demo->Emulator().Unplug(*model); });
        }
        // The stall watch measures from this moment.
        m_lastTick = MonotonicNs();
        m_stallTimer.start();
    }
    qApp->installEventFilter(this);
    m_paints = 0;
    m_windowPaints = 0;
    m_measuring = true;
    m_drain.start();
    // The begin sample comes last, so the setup above falls outside the measured interval.
    m_begin = TakeSample();
    QTimer::singleShot(m_seconds * 1000, this, [this] { EndWindow(); });
}

void CPerfProbe::TickStallWatch()
{
    const std::int64_t now = MonotonicNs();
    // The gap beyond the 2 ms interval is the stall: a tick 52 ms after the last one gives 50 ms.
    // An early tick gives a negative value, which max ignores.
    m_longestStallNs = std::max(m_longestStallNs, now - m_lastTick - kStallTickMs * 1'000'000);
    m_lastTick = now;
}

void CPerfProbe::DrainFrames()
{
    if (m_demo == nullptr)
        return;
    for (CDeviceModel *model : m_demo->Emulator().Devices()) {
        // The log is copied and cleared on every drain, and frames are only kept while measuring.
        const std::vector<LoggedReport> log = model->Received();
        model->ClearLog();
        if (!m_measuring)
            continue;
        m_cadence[model->Family()].AddFrames(log);
    }
}

void CPerfProbe::EndWindow()
{
    // The end sample comes first, so the reporting work below is not counted.
    const Sample end = TakeSample();
    m_measuring = false;
    m_stallTimer.stop();
    qApp->removeEventFilter(this);
    // m_measuring is raised just for this drain, so frames logged since the last periodic drain
    // still count.
    m_measuring = true;
    DrainFrames();
    m_measuring = false;
    m_drain.stop();
    const double wall = end.wallSeconds - m_begin.wallSeconds;

    QJsonObject root;
    root["scenario"] = QString::fromStdString(m_scenario);
    root["page"] = QString::fromStdString(m_page);
    root["keyboardEffect"] = m_keyboardEffect;
    root["seconds"] = wall;
    // CPU time is summed over all threads, so this can exceed 100 when several threads are busy.
    root["cpuPercent"] = 100.0 * (end.cpuSeconds - m_begin.cpuSeconds) / wall;
    root["cpuSeconds"] = end.cpuSeconds - m_begin.cpuSeconds;
    root["widgets"] = int(QApplication::allWidgets().size());
    {
        // Which widgets the window holds, and how many of them the style has
        // polished (each polished widget keeps its own style rules).
        QMap<QString, int> byClass;
        int polished = 0;
        for (QWidget *widget : QApplication::allWidgets()) {
            ++byClass[QString::fromLatin1(widget->metaObject()->className())];
            if (widget->testAttribute(Qt::WA_WState_Polished))
                ++polished;
        }
        QJsonObject classes;
        for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
            classes[it.key()] = it.value();
        root["widgetClasses"] = classes;
        root["polishedWidgets"] = polished;
    }
    {
        double load[3] = {0, 0, 0};
        // Load averages are written only when all three were returned.
        if (getloadavg(load, 3) == 3)
            root["loadAverage"] = QJsonArray{load[0], load[1], load[2]};
    }
    root["widgetPaintsPerSecond"] = double(m_paints) / wall;
    root["windowPaintsPerSecond"] = double(m_windowPaints) / wall;
    root["firstWindowMs"] = m_firstWindowMs;
    root["firstWindowCpuMs"] = m_firstWindowCpuMs;
    root["firstWindowUiCpuMs"] = m_firstWindowUiCpuMs;
    // The /proc status figures are in kB, and a missing key gives 0.
    root["rssKiB"] = int(StatusValue("/proc/self/status", "VmRSS"));
    root["peakRssKiB"] = int(StatusValue("/proc/self/status", "VmHWM"));
    // The program's own memory, and the pages of its files (code and data
    // of the program and its libraries, shared with other processes and
    // given back by the kernel whenever it needs the memory).
    root["rssAnonKiB"] = int(StatusValue("/proc/self/status", "RssAnon"));
    root["rssFileKiB"] = int(StatusValue("/proc/self/status", "RssFile"));
    root["qtQuickLoaded"] = false;
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        QJsonArray plugins;
        while (std::getline(maps, line)) {
            // Any mapping of libQt6Quick sets the flag. Each distinct path containing "designer"
            // (the text after the line's last space) is listed once.
            if (line.find("libQt6Quick") != std::string::npos)
                root["qtQuickLoaded"] = true;
            if (line.find("designer") != std::string::npos &&
                !plugins.contains(QString::fromStdString(line.substr(line.rfind(' ') + 1))))
                plugins.append(QString::fromStdString(line.substr(line.rfind(' ') + 1)));
        }
        root["designerPlugins"] = plugins;
    }
    QJsonArray threads;
    double totalWakes = 0;
    // A wake-up is a sleep the thread went into (a voluntary switch);
    // preemptions depend on what else the machine runs and are kept apart.
    for (const auto &[tid, t] : end.threads) {
        // A thread missing from the begin sample counts from zero, so all its switches and CPU
        // time fall in the window. Threads that ended before the end sample are left out.
        const auto before = m_begin.threads.find(tid);
        const bool known = before != m_begin.threads.end();
        const double rate = double(t.sleeps - (known ? before->second.sleeps : 0)) / wall;
        totalWakes += rate;
        QJsonObject o;
        o["tid"] = tid;
        // The thread whose id is the process id is labelled "ui" whatever its comm name.
        o["name"] = QString::fromStdString(tid == getpid() ? std::string("ui") : t.name);
        o["wakeupsPerSecond"] = rate;
        o["preemptionsPerSecond"] =
            double(t.preemptions - (known ? before->second.preemptions : 0)) / wall;
        o["cpuPercent"] = 100.0 * (t.cpuSeconds - (known ? before->second.cpuSeconds : 0)) / wall;
        threads.append(o);
    }
    root["threads"] = threads;
    // The sum of every thread's voluntary-switch rate.
    root["wakeupsPerSecond"] = totalWakes;
    QJsonObject appeared, live, cadence;
    for (const auto &[family, ms] : m_appearedMs)
        appeared[QString::fromStdString(family)] = ms;
    for (const auto &[family, ms] : m_liveMs)
        live[QString::fromStdString(family)] = ms;
    for (const auto &[family, meter] : m_cadence)
        cadence[QString::fromStdString(family)] = Cadence(meter, wall);
    root["deviceAppearedMs"] = appeared;
    root["pageLiveAfterAppearMs"] = live;
    root["frames"] = cadence;
    if (m_scenario == "silent-device")
        root["longestUiStallMs"] = double(m_longestStallNs) / 1e6;

    QFile file(QString::fromStdString(m_out));
    // If the file cannot be opened nothing is written, and the application still exits with 0.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(root).toJson());
    QApplication::exit(0);
}
