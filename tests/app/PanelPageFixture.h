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
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/MsgWnd.h"
#include "ui/OptionUI.h"
#include "ui/UiStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace panelpage {

// Answers the next modal window of class T: action runs on it every 20 ms
// until it has closed. Gives up after ten seconds.
template <class T> void WhenModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    auto seen = std::make_shared<QPointer<T>>();
    auto found = std::make_shared<bool>(false);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action, seen, found, started] {
        const bool closed = *found && (seen->isNull() || !(*seen)->isVisible());
        if (closed || (!*found && started->elapsed() > 10000)) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            *seen = dialog;
            *found = true;
            action(dialog);
        }
    });
    timer->start();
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
    // After the emulated devices are added.
    void OpenWindow()
    {
        m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
        ASSERT_TRUE(m_window->CreateMain());
        ASSERT_TRUE(m_window->WindowInit());
    }
    void TearDown() override
    {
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

    // Waits until the device is connected and its first contact done, then
    // shows its page as the user would by picking it in the device list.
    void Connect(int type)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Entry(type) != nullptr && Entry(type)->IsEntryVisible() &&
                       Entry(type)->FirstContactDone() && Entry(type)->WorkerIdle();
            },
            8000));
        m_window->show();
        QTest::qWait(50);
        Entry(type)->SelectOption()->click();
        ASSERT_EQ(m_window->SelectedDevice(), Entry(type)->Device());
    }
    // The device work a change queued has run and its results are shown.
    void Settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->Routes().DeviceWorkIdle(); }, 5000));
        QCoreApplication::processEvents();
    }
    void Click(int type, const QString &name)
    {
        if (auto *button = Control<QAbstractButton>(type, name))
            button->click();
        Settle();
    }
    void Type(int type, const QString &name, const QString &text)
    {
        auto *edit = Control<QLineEdit>(type, name);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    TempDir m_home;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CMainWnd> m_window;
};

} // namespace panelpage
