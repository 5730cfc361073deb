// The message and about windows, one-shot UI timers, the render tool.
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "app/CommandLine.h"
#include "ui/AboutWnd.h"
#include "ui/ControlUtil.h"
#include "ui/LanguageManager.h"
#include "ui/LayoutRenderer.h"
#include "ui/MsgWnd.h"
#include "ui/TextResources.h"
#include "ui/UiTimers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// English texts are loaded before each test so that ids resolve to known English strings.
class MsgWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        CTextResources::Instance().LoadLanguage("lan_en.xml");
    }

    // Runs ShowMessage and, once the window is up, acts on it.
    int Show(const QString &title, const QString &text, int buttons,
             const std::function<void(CMsgWnd *)> &act, int dpi = 96)
    {
        // A zero-delay single shot runs only once ShowMessage has entered its modal loop, so the
        // active modal widget is the message window. An ASSERT failure here returns from the
        // lambda only.
        QTimer::singleShot(0, [act] {
            auto *wnd = qobject_cast<CMsgWnd *>(QApplication::activeModalWidget());
            ASSERT_NE(wnd, nullptr);
            act(wnd);
        });
        // ShowMessage blocks until the window closes and returns the answer; the act callback must
        // close the window or the call never returns.
        return CMsgWnd::ShowMessage(nullptr, title, text, dpi, true, buttons);
    }
};

// Only confirm_btn answers 1; the cancel button, the close button and the Escape key all answer 0.
TEST_F(MsgWndTest, OnlyTheConfirmButtonAnswersYes)
{
    // Builds an action that clicks the button with the given name.
    auto click = [](const char *name) {
        return [name](CMsgWnd *wnd) { wnd->FindControl<QPushButton>(name)->click(); };
    };
    EXPECT_EQ(Show("", "message_text_22", CMsgWnd::kConfirmCancel, click("confirm_btn")), 1);
    EXPECT_EQ(Show("", "message_text_22", CMsgWnd::kConfirmCancel, click("cancel_btn")), 0);
    EXPECT_EQ(Show("", "message_text_22", CMsgWnd::kConfirmCancel, click("closebtn")), 0);
    EXPECT_EQ(Show("", "message_text_7", CMsgWnd::kConfirmOnly,
                   [](CMsgWnd *wnd) { QTest::keyClick(wnd, Qt::Key_Escape); }),
              0);
}

// An empty title keeps the layout's own title, and the text id is looked up. kConfirmOnly hides
// the cancel button, and a DPI of 100 falls back to 96 while 144 is kept. Close(0) ends each modal
// loop.
TEST_F(MsgWndTest, TitleTextButtonsAndDpiAreSetUp)
{
    Show(
        "", "message_text_5", CMsgWnd::kConfirmOnly,
        [](CMsgWnd *wnd) {
            EXPECT_EQ(ControlUtil::Text(wnd->FindControl("MessageTitle")),
                      "Notice"); // layout's own
            EXPECT_EQ(ControlUtil::Text(wnd->FindControl("MessageText")),
                      LookupText("message_text_5"));
            EXPECT_FALSE(wnd->FindControl("confirm_btn")->isHidden());
            EXPECT_TRUE(wnd->FindControl("cancel_btn")->isHidden());
            EXPECT_EQ(wnd->Dpi(), 96); // 100 is no DPI a window accepts
            wnd->Close(0);
        },
        100);
    Show(
        "Custom title", "message_text_5", CMsgWnd::kConfirmCancel,
        [](CMsgWnd *wnd) {
            EXPECT_EQ(ControlUtil::Text(wnd->FindControl("MessageTitle")), "Custom title");
            EXPECT_FALSE(wnd->FindControl("cancel_btn")->isHidden());
            EXPECT_EQ(wnd->Dpi(), 144);
            wnd->Close(0);
        },
        144);
}

// SetRelease appends the release to the translated label text, and OnLanguageChanged rebuilds the
// label in the new language with the same release.
TEST_F(MsgWndTest, AboutWindowShowsTheReleaseAndFollowsTheLanguage)
{
    CAboutWnd about;
    ASSERT_NE(about.Root(), nullptr);
    about.SetRelease("2022.1001A");
    EXPECT_EQ(ControlUtil::Text(about.FindControl("software_ver_label")),
              "Software version 2022.1001A");
    CTextResources::Instance().LoadLanguage("lan_cn.xml");
    about.OnLanguageChanged();
    EXPECT_EQ(ControlUtil::Text(about.FindControl("software_ver_label")),
              QString::fromUtf8("软件版本 2022.1001A"));
    EXPECT_TRUE(about.FindControl("restorebtn")->isHidden());
}

// Records every firing. With repeat n it re-arms itself from inside OnTimer until it has fired n
// times: for 3, the counter goes 2 (re-arm), 1 (re-arm), 0 (stop), giving three firings.
class CCountingTarget : public ITimerTarget
{
public:
    void OnTimer(unsigned id) override
    {
        fired.push_back(id);
        if (repeat && --repeat > 0)
            timers->SetTimer(this, id, 5);
    }
    std::vector<unsigned> fired;
    int repeat = 0;
    CUiTimers *timers = nullptr;
};

// Arming the same target and id again restarts that one timer, and a killed timer never fires. A
// timer that has fired is no longer armed.
TEST(UiTimersTest, AOneShotTimerFiresOnceAndRepeatsOnlyWhenReArmed)
{
    CUiTimers timers;
    CCountingTarget once, thrice, killed;
    timers.SetTimer(&once, 1001, 5);
    timers.SetTimer(&once, 1001, 10); // re-arming restarts, it still fires once
    thrice.timers = &timers;
    thrice.repeat = 3;
    timers.SetTimer(&thrice, 1000, 5);
    timers.SetTimer(&killed, 1005, 5);
    timers.KillTimer(&killed, 1005);
    EXPECT_TRUE(timers.IsArmed(&once, 1001));

    // 120 ms leaves room for the 10 ms timer and the three 5 ms firings in a row.
    QTest::qWait(120);
    EXPECT_EQ(once.fired, std::vector<unsigned>({1001}));
    EXPECT_EQ(thrice.fired, std::vector<unsigned>({1000, 1000, 1000}));
    EXPECT_TRUE(killed.fired.empty());
    EXPECT_FALSE(timers.IsArmed(&once, 1001));
}

// The message layout renders at 440x236 by default and at 660x354 at 144 DPI, which is 1.5 times
// 96. An unknown layout gives a null image.
TEST(RenderTest, MessageAndAboutWindowsRenderAtTheirSizes)
{
    UseProgramSkin();
    TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const QImage message = LayoutRenderer::Render("XML_MSG", 0);
    EXPECT_EQ(message.size(), QSize(440, 236));
    const QImage about = LayoutRenderer::Render("AboutWnd.xml", 1);
    EXPECT_EQ(about.size(), QSize(800, 572));
    EXPECT_EQ(LayoutRenderer::Render("XML_MSG", 0, 144).size(), QSize(660, 354));
    EXPECT_TRUE(LayoutRenderer::Render("no_such_layout.xml").isNull());
    // Rendering never remembers a language.
    EXPECT_FALSE(std::filesystem::exists(CLanguageManager::DefaultSettingsFile()));
    const std::string out = (config / "msg.png").string();
    // RenderToFile returns 0 when it succeeds, and the written file reads back at the layout's
    // default size.
    EXPECT_EQ(LayoutRenderer::RenderToFile("XML_MSG", QString::fromStdString(out)), 0);
    EXPECT_TRUE(QImage(QString::fromStdString(out)).size() == QSize(440, 236));
}

// Render mode needs --render-layout with a value and --out. --out alone is an error, and so is
// --render-layout without a value, which is also not render mode. --language must be a
// non-negative integer, and --dpi must be a value a window accepts (144 is accepted, 100 is not).
TEST(CommandLineTest, RenderModeNeedsALayoutAndAnOutputFile)
{
    struct Case
    {
        std::vector<const char *> args;
        bool render;
        int language;
        bool error;
    } cases[] = {
        {{"vornel"}, false, -1, false},
        {{"vornel", "--render-layout", "XML_MSG", "--out", "m.png"}, true, -1, false},
        {{"vornel", "--render-layout", "XML_MSG", "--out", "m.png", "--language", "1"},
         true,
         1,
         false},
        {{"vornel", "--render-layout", "XML_MSG"}, true, -1, true},
        {{"vornel", "--render-layout"}, false, -1, true},
        {{"vornel", "--render-layout", "x", "--out", "m.png", "--language", "-1"}, true, -1, true},
        {{"vornel", "--render-layout", "x", "--out", "m.png", "--language", "1x"}, true, -1, true},
        {{"vornel", "--out", "m.png"}, false, -1, true},
        {{"vornel", "--render-layout", "x", "--out", "m.png", "--dpi", "144"}, true, -1, false},
        {{"vornel", "--render-layout", "x", "--out", "m.png", "--dpi", "100"}, true, -1, true},
    };
    for (const Case &c : cases) {
        const CommandLine line = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(line.renderLayout, c.render) << c.args.size();
        EXPECT_EQ(!line.error.empty(), c.error) << c.args.size();
        // The language is compared only for lines without errors, and -1 means no language was
        // given.
        if (!c.error)
            EXPECT_EQ(line.language, c.language);
    }
}

} // namespace
