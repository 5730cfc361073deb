#pragma once

// The real main window on emulated devices, offscreen, for tests that drive
// the widgets of a device page: connect a device and show its page as the
// user would, click, type, answer the window's modal dialogs, and wait until
// the device work a change queued has run.

#include "app/DeviceOptionUI.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/RouteContext.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "macro/MacroEvent.h"
#include "macro/MacroStore.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/MsgWnd.h"
#include "ui/OptionUI.h"
#include "ui/UiStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace panelpage {

// The owner of the WhenShown watchers still running: the fixture ends them
// after each test, so none answers a window of a later test or outlives the
// program.
inline QObject &Watchers()
{
    static auto *owner = new QObject;
    return *owner;
}

inline void EndWatchers()
{
    qDeleteAll(Watchers().findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
}

// Runs action on the next window that find returns (a modal dialog, or a
// popup menu) every 20 ms until it has closed (a file dialog may still be
// loading its folder when it first shows). Gives up after a minute: a file
// dialog that comes before it can take long on a loaded machine.
template <class T> void WhenShown(std::function<T *()> find, std::function<void(T *)> action)
{
    auto *timer = new QTimer(&Watchers());
    auto seen = std::make_shared<QPointer<T>>();
    auto found = std::make_shared<bool>(false);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, find, action, seen, found, started] {
        const bool closed = *found && (seen->isNull() || !(*seen)->isVisible());
        if (closed || (!*found && started->elapsed() > 60000)) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (T *window = find()) {
            *seen = window;
            *found = true;
            action(window);
        }
    });
    timer->start();
}

// Answers the next modal window of class T (see WhenShown).
template <class T> void WhenModal(std::function<void(T *)> action)
{
    WhenShown<T>([] { return qobject_cast<T *>(QApplication::activeModalWidget()); }, action);
}

// Answers the next file dialog with path, typed into its name field as a
// user would (the dialog may still be listing another folder, which
// selectFile would wait for).
inline void AnswerFileDialog(const QString &path)
{
    WhenModal<QFileDialog>([path](QFileDialog *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Types text into an edit as a user would: everything in it replaced.
inline void TypeText(QLineEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Types text into an edit and leaves it, which is when most edits apply.
inline void TypeAndLeave(QLineEdit *edit, const QString &text)
{
    TypeText(edit, text);
    if (edit == nullptr)
        return;
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

// Confirms the next message window; its text goes to shown.
inline void ConfirmMessage(QString *shown)
{
    WhenModal<CMsgWnd>([shown](CMsgWnd *message) {
        if (shown != nullptr)
            *shown = ControlUtil::Text(ControlUtil::Find(message->Root(), "MessageText"));
        ControlUtil::Find<QPushButton>(message->Root(), "confirm_btn")->click();
    });
}

// Adds a macro of count key events to the macros in folder: 700 make more
// than a mouse's 2048 bytes of macro memory hold (four bytes per event).
inline void AddMacroOfEvents(const std::filesystem::path &folder, int count)
{
    CMacroStore macros(folder);
    macros.LoadMacroList();
    ASSERT_FALSE(macros.NewMacro().empty());
    std::vector<MacroRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({macro::MakeEvent(macro::kEventKey, 4, i % 2 == 0, 0), "10"});
    ASSERT_TRUE(macros.SaveMacro(rows));
}

class PanelPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            UiStartup::Initialise(*qApp);
            started = true;
        }
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
    }
    // Before or after the emulated devices are added; without init the test
    // runs the window's WindowInit itself.
    void OpenWindow(bool init = true)
    {
        m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
        ASSERT_TRUE(m_window->CreateMain());
        if (init)
            ASSERT_TRUE(m_window->WindowInit());
    }
    void TearDown() override
    {
        EndWatchers();
        m_window.reset();
        SetHidBackend(nullptr);
        m_emulator.reset();
    }

    CDeviceOptionUI *Entry(int type)
    {
        return m_window->EntryOfRow(catalogue::DeviceRowOfType(type));
    }
    CDevicePageUI *Page(int type) { return m_window->PageOfRow(catalogue::DeviceRowOfType(type)); }
    template <class T = QWidget> T *Control(int type, const QString &name)
    {
        T *control = ControlUtil::Find<T>(Page(type), name);
        EXPECT_NE(control, nullptr) << qPrintable(name);
        return control;
    }

    // Whether the device's entry, once shown, is ready to be picked.
    virtual bool Ready(int type)
    {
        return Entry(type)->FirstContactDone() && Entry(type)->WorkerIdle();
    }
    // Waits until the device is connected and Ready, then shows its page as
    // the user would by picking it in the device list, and then its tab.
    void Connect(int type, const QString &tab = {})
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Entry(type) != nullptr && Entry(type)->IsEntryVisible() && Ready(type); },
            8000));
        m_window->show();
        // The page's panels show the device once the window's queue has run.
        QTest::qWait(50);
        Entry(type)->SelectOption()->click();
        ASSERT_EQ(m_window->SelectedDevice(), Entry(type)->Device());
        if (!tab.isEmpty())
            Click(type, tab);
    }
    // The device work a change queued has run and its results are shown.
    void Settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->Routes().DeviceWorkIdle(); }, 5000));
        QCoreApplication::processEvents();
    }
    // Clicks a button and lets the work it queued run.
    void Click(int type, const QString &name)
    {
        Press(type, name);
        Settle();
    }
    // Clicks a button only.
    void Press(int type, const QString &name)
    {
        if (auto *button = Control<QAbstractButton>(type, name))
            button->click();
    }
    // Types into an edit; with m_leaveEdits the edit is then left and the
    // work that queued runs.
    void TypeInto(QLineEdit *edit, const QString &text)
    {
        ASSERT_NE(edit, nullptr);
        if (!m_leaveEdits) {
            TypeText(edit, text);
            return;
        }
        TypeAndLeave(edit, text);
        Settle();
    }
    void Type(int type, const QString &name, const QString &text)
    {
        TypeInto(Control<QLineEdit>(type, name), text);
    }

    TempDir m_home;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CMainWnd> m_window;
    bool m_leaveEdits = false;
};

} // namespace panelpage
