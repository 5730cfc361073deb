// Recording through the window's own listener on a real X server (Xvfb):
// keys typed anywhere on the desktop land in the editor's rows, the click on
// the Stop button does not, and nothing is heard once stopped.
#include "macro/ui/MacroRecording.h"
#include "macro/KeyTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

bool HaveDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void XDo(const std::string &args)
{
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

// Lets the listener read what arrived within ms.
void Settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(20);
}

std::string Events(const std::vector<MacroRow> &rows)
{
    std::string text;
    for (const MacroRow &row : rows)
        text += (text.empty() ? "" : " ") + std::to_string(row.event["Type"].asInt()) + "/" +
                std::to_string(row.event["Button"].asInt()) + "/" + row.event["Action"].asString();
    return text;
}

} // namespace

TEST(MacroRecording, TheDesktopIsRecordedWithoutTheStopClick)
{
    if (!HaveDesktop())
        GTEST_SKIP() << "no test X server (scripts/test starts Xvfb)";
    QWidget window;
    window.resize(300, 200);
    auto *stop = new QPushButton("Stop", &window);
    stop->setGeometry(100, 80, 100, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<MacroRow> rows;
    CMacroRecording recording;
    int changes = 0;
    QObject::connect(&recording, &CMacroRecording::RowsChanged,
                     [&changes](const CMacroRecorder::Step &) { ++changes; });
    CMacroRecorder::Options options;
    options.delayMode = CMacroRecorder::DelayMode::Ignore;
    ASSERT_TRUE(recording.Start(&rows, options, stop));
    EXPECT_TRUE(recording.DesktopWide());

    XDo("key a mousemove_relative 3 3 click 3");
    const QPoint centre = stop->mapToGlobal(stop->rect().center());
    XDo("mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " click 1");
    EXPECT_TRUE(QTest::qWaitFor([&rows] { return rows.size() >= 4; }, 5000));
    Settle(); // the Stop click arrives too, and must add nothing
    recording.Stop();
    EXPECT_EQ(Events(rows), "10/4/down 10/4/up 1/2/down 1/2/up");
    EXPECT_EQ(changes, 4);

    XDo("key b");
    Settle(200);
    EXPECT_EQ(rows.size(), 4u);
}

int main(int argc, char **argv)
{
    // On the test X server when there is one, so the desktop can be heard.
    const char *display = std::getenv("VORNEL_TEST_DISPLAY");
    if (display != nullptr && *display != '\0') {
        setenv("DISPLAY", display, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
