// The configurator's entry point.
//   vornel                     the program (one instance per user)
//   vornel --demo[=LIST]       the program on emulated devices (mouse,
//                              keyboard, mousepad, headset by default)
//   vornel --demo --page FAMILY [--tab TAB] --screenshot FILE
//                              offscreen: saves the main window with that
//                              device's page (and function tab) once the
//                              devices are there
//   vornel --render-layout LAYOUT --out FILE.png [--language N] [--dpi N]
//   vornel --help | --version
// Start-up: fonts and skin, single instance, the main window, the message
// loop; teardown in reverse.
#include "app/AppRules.h"
#include "app/CommandLine.h"
#include "app/DbusService.h"
#include "app/DeviceOptionUI.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/PerfProbe.h"
#include "app/SingleInstance.h"
#include "device/DeviceMessages.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/DemoSession.h"
#include "lighting/AudioStyleFile.h"
#include "lighting/ui/ColorSelectWnd.h"
#include "lighting/ui/MusicWnd.h"
#include "platform/Folders.h"
#include "ui/ControlUtil.h"
#include "ui/LayoutRenderer.h"
#include "ui/UiStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>

#ifndef VORNEL_VERSION
#define VORNEL_VERSION "0"
#endif

namespace {

constexpr int kScreenshotDelayMs = 2500;
constexpr int kScreenshotSettleMs = 300;
constexpr std::size_t kDemoLogLimit = 1024;

// While the application object is made, the platform's complaints are held
// back: a display that cannot be opened ends the program with one line and
// status 2 instead of Qt's abort.
bool g_starting = false;
QString g_platformWarning;
QtMessageHandler g_defaultHandler = nullptr;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_starting && type == QtFatalMsg) {
        std::fprintf(stderr, "vornel: cannot open the display%s%s\n",
                     g_platformWarning.isEmpty() ? "" : ": ", qPrintable(g_platformWarning));
        std::fflush(stderr);
        std::_Exit(2);
    }
    if (g_starting && context.category != nullptr &&
        QByteArray(context.category).startsWith("qt.qpa")) {
        if (g_platformWarning.isEmpty())
            g_platformWarning = text.simplified();
        return;
    }
    if (g_defaultHandler != nullptr)
        g_defaultHandler(type, context, text);
}

// A windowing system to talk to: Qt's platform named in the environment, an
// X11 display or a Wayland socket.
bool HaveDisplay()
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(name); value != nullptr && *value != '\0')
            return true;
    return false;
}

// The demo runs as an instance of its own, beside the real program.
QString InstanceName(const CommandLine &command)
{
    return command.demo ? QStringLiteral("%1 demo").arg(kProductString)
                        : QString::fromLatin1(kProductString);
}

// The main window, or the small window --window names over it.
bool GrabScreenshot(CMainWnd &window, const CommandLine &command)
{
    const QString file = QString::fromStdString(command.screenshot);
    if (command.window == "colour") {
        CColorSelectWnd colour(&window);
        colour.SetInitial(QColor(0, 153, 255), false);
        colour.show();
        return colour.grab().save(file);
    }
    if (command.window == "music") {
        CMusicWnd music(&window);
        music.SetStyles(CAudioStyleFile().Load());
        music.show();
        return music.grab().save(file);
    }
    return window.grab().save(file);
}

int RunScreenshot(CMainWnd &window, const CommandLine &command)
{
    QTimer::singleShot(kScreenshotDelayMs, &window, [&window, command] {
        const int row = AppRules::RowOfFamilyWord(command.page.empty() ? "mouse" : command.page);
        if (CDeviceOptionUI *entry = window.EntryOfRow(row); entry && entry->IsEntryVisible())
            window.ShowEntry(entry->Index(), true, true);
        // The tab is chosen as the user chooses it: a click on it.
        static const std::map<std::string, const char *> kTabs = {
            {"light", "deng_Op_tab"},     {"keys", "key_Op_tab"},
            {"macros", "macro_Op_tab"},   {"system", "system_Op_tab"},
            {"pointer", "cursor_Op_tab"}, {"voice", "6533_voice_Op_tab"},
            {"magic", "magic_Op_tab"},    {"virtual", "Virtual7.1_Op_tab"}};
        std::string tab = command.tab;
        if (tab.empty() &&
            (command.page.empty() || command.page == "mouse" || command.page == "keyboard"))
            tab = "system";
        if (auto it = kTabs.find(tab); it != kTabs.end())
            if (QWidget *page = window.PageOfRow(row))
                if (auto *option = ControlUtil::Find<QAbstractButton>(page, it->second))
                    option->click();
        // What the click shows is laid out and filled by queued work: the
        // picture is taken once that has run, as the user would see it.
        QTimer::singleShot(kScreenshotSettleMs, &window, [&window, command] {
            const bool saved = GrabScreenshot(window, command);
            if (!saved)
                std::fprintf(stderr, "vornel: cannot write %s\n", command.screenshot.c_str());
            QApplication::exit(saved ? 0 : 2);
        });
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Few threads allocate and none much: two malloc arenas instead of one
    // per thread keep several megabytes of half-used arenas out of memory.
    mallopt(M_ARENA_MAX, 2);
    const CommandLine command = ParseCommandLine(argc, argv);
    if (!command.error.empty()) {
        std::fprintf(stderr, "vornel: %s\n", command.error.c_str());
        return 2;
    }
    if (command.help) {
        std::fputs(CommandLineHelp(), stdout);
        return 0;
    }
    if (command.version) {
        std::printf("vornel %s\n", VORNEL_VERSION);
        return 0;
    }
    const bool offscreen = command.renderLayout || !command.screenshot.empty();
    if (offscreen && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!HaveDisplay()) {
        std::fprintf(stderr, "vornel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "vornelctl works without one\n");
        return 2;
    }

    g_starting = true;
    g_defaultHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication app(argc, argv);
    g_starting = false;
    qInstallMessageHandler(g_defaultHandler);
    QApplication::setApplicationName(kProductString);
    // The desktop entry, so the window gets its icon and name on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vornel.Configurator"));
    QApplication::setQuitOnLastWindowClosed(false);
    UiStartup::Initialise(app);

    if (command.renderLayout) {
        const int result = LayoutRenderer::RenderToFile(QString::fromStdString(command.layout),
                                                        QString::fromStdString(command.outFile),
                                                        command.language, command.dpi);
        if (result == 1)
            std::fprintf(stderr, "vornel: layout %s could not be built\n", command.layout.c_str());
        else if (result == 2)
            std::fprintf(stderr, "vornel: cannot write %s\n", command.outFile.c_str());
        return result;
    }

    // A screenshot run stands beside a running program: it neither asks it
    // to show itself nor takes its place. The demo is an instance of its own.
    CSingleInstance instance(InstanceName(command));
    const bool single = command.screenshot.empty();
    if (single) {
        const CSingleInstance::Role role = instance.Claim();
        if (role == CSingleInstance::Role::Asked)
            return 0;
        if (role == CSingleInstance::Role::Silent) {
            std::fprintf(stderr, "vornel: another instance is running but does not answer\n");
            return 0;
        }
    }

    std::unique_ptr<CDemoSession> demo;
    std::shared_ptr<IHidBackend> backend;
    if (command.demo) {
        demo = std::make_unique<CDemoSession>();
        std::string error;
        if (!demo->Start(command.demoDevices, command.demoReset, error)) {
            std::fprintf(stderr, "vornel: %s\n", error.c_str());
            return 2;
        }
        backend = demo->Emulator().SharedBackend();
        // Nobody reads the emulated devices' logs in the program: keep them short.
        for (CDeviceModel *model : demo->Emulator().Devices())
            model->SetLogLimit(kDemoLogLimit);
        SetHidBackend(backend);
    }

    int result = 0;
    {
        CMainWnd window(backend);
        if (!window.CreateMain()) {
            std::fprintf(stderr, "vornel: the main window layout could not be built\n");
            return 0;
        }
        if (single)
            instance.Listen([&window] { window.Post(kUwmProductMsg, 0, 1); });
        // The bus service and the sleep watch; without a bus the program
        // runs without them.
        CDbusService dbus(window);
        if (!command.demo && command.screenshot.empty())
            dbus.Register(QDBusConnection::sessionBus());
        dbus.WatchSleep(QDBusConnection::systemBus());
        window.WindowInit();
        CPerfProbe::FromEnvironment(window, demo.get());
        if (!command.screenshot.empty())
            result = RunScreenshot(window, command);
        else
            QApplication::exec();
        window.StopThreads();
    }
    SetHidBackend(nullptr);
    backend.reset();
    demo.reset();
    return result;
}
