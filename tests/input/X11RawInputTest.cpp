// Recording the desktop's input under a real X server (Xvfb) driven by
// xdotool, as a user's keyboard and mouse would: the raw events reach the
// recorder with their codes and times, and the desktop still gets every key.
#include "input/X11RawInput.h"
#include "macro/KeyTables.h"
#include "macro/MacroRecorder.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// After GoogleTest: Xlib's macros (None, Bool...) would break its headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Mode = CMacroRecorder::DelayMode;

class X11RawInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *display = std::getenv("VORNEL_TEST_DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no test X server (scripts/test starts Xvfb)";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is missing";
        m_display = display;
        setenv("DISPLAY", display, 1);
        ASSERT_TRUE(m_input.Start(m_display));
    }

    // Runs xdotool with args; the events are in the server's queue when it returns.
    static void XDo(const std::string &args)
    {
        ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    }

    // Every event that arrives until none has come for quietMs (at most 5 s).
    std::vector<InputEvent> Collect(int quietMs = 300)
    {
        std::vector<InputEvent> all;
        const auto now = [] { return std::chrono::steady_clock::now(); };
        const auto end = now() + std::chrono::seconds(5);
        auto quiet = now() + std::chrono::milliseconds(quietMs);
        while (now() < quiet && now() < end) {
            if (!m_input.Wait(20))
                continue;
            for (const InputEvent &e : m_input.Take())
                all.push_back(e);
            quiet = now() + std::chrono::milliseconds(quietMs);
        }
        return all;
    }

    std::vector<MacroRow> Record(Mode mode, const std::string &typing)
    {
        CMacroRecorder recorder;
        CMacroRecorder::Options options;
        options.delayMode = mode;
        recorder.Start(options);
        XDo(typing);
        std::vector<MacroRow> rows;
        for (const InputEvent &e : Collect())
            recorder.Record(e, rows);
        return rows;
    }

    std::string m_display;
    CX11RawInput m_input;
};

// "Type/Button/down|up" of every row.
std::string Events(const std::vector<MacroRow> &rows)
{
    std::string text;
    for (const MacroRow &row : rows)
        text += (text.empty() ? "" : " ") + std::to_string(row.event["Type"].asInt()) + "/" +
                std::to_string(row.event["Button"].asInt()) + "/" + row.event["Action"].asString();
    return text;
}

int Delay(const MacroRow &row)
{
    return std::stoi(row.delay);
}

} // namespace

TEST_F(X11RawInputTest, TypingAbInEachDelayMode)
{
    // a held 100 ms, 150 ms before b, b held 120 ms.
    const std::string typing =
        "keydown a sleep 0.1 keyup a sleep 0.15 keydown b sleep 0.12 keyup b";
    const char *ab = "10/4/down 10/4/up 10/5/down 10/5/up";

    const std::vector<MacroRow> timed = Record(Mode::Record, typing);
    ASSERT_EQ(Events(timed), ab);
    // The server's clock measured xdotool's pauses; a loaded machine may
    // stretch them, never shorten them.
    const int expected[] = {100, 150, 120};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(Delay(timed[i]), expected[i] - 2) << "row " << i;
        EXPECT_LT(Delay(timed[i]), expected[i] + 1000) << "row " << i;
    }
    EXPECT_EQ(Delay(timed[3]), 0);

    const std::vector<MacroRow> constant = Record(Mode::Constant, typing);
    ASSERT_EQ(Events(constant), ab);
    for (const MacroRow &row : constant)
        EXPECT_EQ(Delay(row), 50);

    const std::vector<MacroRow> ignored = Record(Mode::Ignore, typing);
    ASSERT_EQ(Events(ignored), ab);
    for (const MacroRow &row : ignored)
        EXPECT_EQ(Delay(row), 0);
}

TEST_F(X11RawInputTest, KeypadEnterAndMainEnterDiffer)
{
    const std::vector<MacroRow> rows = Record(Mode::Ignore, "key KP_Enter key Return");
    EXPECT_EQ(Events(rows), "10/88/down 10/88/up 10/40/down 10/40/up");
}

TEST_F(X11RawInputTest, ButtonsAndModifiersKeepTheirSide)
{
    // xdotool presses a modifier keysym through the first key of its
    // modifier (left Ctrl): the right Ctrl key goes in by its key code.
    Display *dpy = XOpenDisplay(m_display.c_str());
    ASSERT_NE(dpy, nullptr);
    const unsigned rightCtrl = 97 + 8;
    XTestFakeKeyEvent(dpy, rightCtrl, True, 0);
    XTestFakeKeyEvent(dpy, rightCtrl, False, 0);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    const std::vector<MacroRow> rows =
        Record(Mode::Ignore, "mousemove_relative 5 5 click 9 click 3 click 4");
    // Right Ctrl as its own modifier bit, forward and right button; the
    // wheel is not a button.
    EXPECT_EQ(Events(rows), "9/16/down 9/16/up 1/16/down 1/16/up 1/2/down 1/2/up");
}

TEST_F(X11RawInputTest, CapsLockStillReachesTheDesktop)
{
    Display *dpy = XOpenDisplay(m_display.c_str());
    ASSERT_NE(dpy, nullptr);
    const auto capsLocked = [dpy] {
        XkbStateRec state{};
        XkbGetState(dpy, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    };
    const bool before = capsLocked();
    const std::vector<MacroRow> rows = Record(Mode::Ignore, "key Caps_Lock");
    EXPECT_EQ(Events(rows), "10/57/down 10/57/up");
    EXPECT_NE(capsLocked(), before);
    XDo("key Caps_Lock");
    EXPECT_EQ(capsLocked(), before);
    XCloseDisplay(dpy);
}

TEST_F(X11RawInputTest, NothingIsHeardOnceStopped)
{
    m_input.Stop();
    XDo("key a");
    EXPECT_TRUE(m_input.Take().empty());
    EXPECT_EQ(m_input.Fd(), -1);
}
