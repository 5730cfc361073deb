// The small custom controls: battery indicator, rubber-band selection,
// circle progress, picture button with delete icon, record button blink.
#include "UiTestSupport.h"

#include "ui/CircleProgressUI.h"
#include "ui/ComboEditContainerElementUI.h"
#include "ui/ControlUtil.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/DialogBuilder.h"
#include "ui/HandImgButtonUI.h"
#include "ui/LayoutTagTable.h"
#include "ui/MpDevicePowerUI.h"
#include "ui/RedioMacroButtonUI.h"
#include "ui/SelectPanelUI.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds the battery indicator from its layout XML with the program skin, then feeds it six-byte
// status blocks.
class PowerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramSkin();
        m_root.reset(CDialogBuilder().Create("XML\\CustomControlXML\\MpDevicePower.xml", &m_tags));
        m_power = qobject_cast<CMpDevicePowerUI *>(m_root.get());
        ASSERT_NE(m_power, nullptr);
    }
    // In the blocks used below, byte 0 is the charge percent, byte 1 the power state, byte 3 the
    // wireless flag and byte 5 the phone kind; the rest are zero.
    void Update(std::array<std::uint8_t, 6> status) { m_power->UpdateStatus(status.data(), 6); }
    QProgressBar *Progress() { return m_power->findChild<QProgressBar *>("device_Power_progress"); }
    QString Text(const char *name)
    {
        return ControlUtil::Text(m_power->findChild<QWidget *>(name));
    }
    QString Image(const char *name)
    {
        return ControlUtil::BkImage(m_power->findChild<QWidget *>(name));
    }

    CLayoutTagTable m_tags;
    std::unique_ptr<QWidget> m_root;
    CMpDevicePowerUI *m_power = nullptr;
};

TEST_F(PowerTest, FullChargeShowsAnEmptyBarAndOneHundredPercent)
{
    m_power->SetDeviceType(2);
    Update({100, 0, 0, 0, 0, 0});
    // The bar shows the share not charged, 100 − percent: 100% gives 0 and 37% gives 63.
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_EQ(Text("device_power_value"), "100%");
    Update({37, 0, 0, 0, 0, 0});
    EXPECT_EQ(Progress()->value(), 63);
    EXPECT_EQ(Text("device_power_value"), "37%");
    Update({250, 0, 0, 0, 0, 0}); // out of range: the bar stays within its range
    EXPECT_EQ(Progress()->value(), 0);
}

TEST_F(PowerTest, PowerStateChoosesThePictureAndTheBar)
{
    m_power->SetDeviceType(2);
    struct Case
    {
        std::uint8_t state;
        std::uint8_t wireless;
        const char *image;
        bool barShown;
    } cases[] = {
        {0, 0, "file='power/powered.png'", true},
        {1, 1, "file='power/wuxian_powering.png'", false},
        {1, 0, "file='power/powering.png'", true},
        {2, 1, "file='power/power.png'", true},
    };
    for (const Case &c : cases) {
        Update({50, c.state, 0, c.wireless, 0, 0});
        EXPECT_EQ(Image("device_power_status"), c.image) << int(c.state);
        EXPECT_EQ(!Progress()->isHidden(), c.barShown) << int(c.state);
        EXPECT_EQ(!m_power->findChild<QWidget *>("device_wuxian_logo")->isHidden(),
                  c.wireless != 0);
    }
}

TEST_F(PowerTest, TheMousepadShowsThePhoneOnIt)
{
    m_power->SetDeviceType(3);
    const char *kinds[] = {"Phone_type_no_device", "Phone_type_iphone", "Phone_type_samsung",
                           "Phone_type_other", "Phone_type_no_device"};
    // Values 0 to 3 pick a phone kind, and 4 shows the same as 0; the kind names both the tooltip
    // id and the picture file.
    for (std::uint8_t phone = 0; phone < 5; ++phone) {
        Update({80, 0, 0, 0, 0, phone});
        EXPECT_EQ(m_power->findChild<QWidget *>("device_phone_type")->property("tooltipId"),
                  kinds[phone]);
        EXPECT_EQ(Image("device_phone_type"), QString("file='power/%1.png'").arg(kinds[phone]));
    }
}

TEST_F(PowerTest, ShortBlocksAndMissingChildrenChangeNothing)
{
    const std::uint8_t shortBlock[3] = {10, 0, 0};
    // A block shorter than six bytes is ignored, so the value keeps its placeholder "--".
    m_power->UpdateStatus(shortBlock, sizeof shortBlock);
    EXPECT_EQ(Text("device_power_value"), "--");
    CMpDevicePowerUI bare;
    const std::uint8_t block[6] = {10, 0, 0, 0, 0, 0};
    bare.UpdateStatus(block, 6); // no children: nothing to do, no crash
}

TEST(SelectPanelTest, TheBandSelectsExactlyTheKeysItTouches)
{
    CSelectPanelUI panel;
    panel.resize(300, 100);
    std::vector<CDeviceKeyButtonUI *> keys;
    for (int i = 0; i < 3; ++i) {
        // The panel owns the keys as children, so they are freed with it.
        auto *key = new CDeviceKeyButtonUI(&panel);
        key->setGeometry(10 + i * 100, 10, 40, 40);
        // All keys start selected so the band can be seen to clear them.
        key->SetSelected(true);
        keys.push_back(key);
    }
    CNotifyRecorder recorder;
    panel.setObjectName("keyboard_select_panel");
    NotifyFunnel::AddNotifier(&panel, &recorder);

    // A band in empty space deselects every key.
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(5, 70));
    // The band spans (5,70) to (290,95), below the keys at y 10..49, so it touches none of them.
    QTest::mouseMove(&panel, QPoint(290, 95));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(290, 95));
    for (auto *key : keys)
        EXPECT_FALSE(key->IsSelected());
    // Finishing the band sends one notice carrying the panel's object name.
    EXPECT_EQ(recorder.events, QStringList({"click_select_end:keyboard_select_panel"}));

    // Dragged up and left over the middle key's corner only.
    panel.FinishSelection(QRect(QPoint(145, 45), QPoint(125, 30)).normalized());
    // normalized() turns the up-and-left drag into x 125..145, y 30..45, which overlaps only the
    // middle key (x 110..149, y 10..49); FinishSelection selects it and clears the others.
    EXPECT_FALSE(keys[0]->IsSelected());
    EXPECT_TRUE(keys[1]->IsSelected());
    EXPECT_FALSE(keys[2]->IsSelected());
}

// Keys take the style sheet's look through one styled stand-in per kind
// (style class and own sheet): what a key draws is the sheet's look in the
// key's state, and no key is styled itself.
TEST(DeviceKeyButtonTest, KeysDrawTheSheetsLookWithoutBeingStyledThemselves)
{
    QWidget page;
    // The first rule resets every key; only keys with styleClass keycap get the colours, the hover
    // border and the disabled background checked below.
    page.setStyleSheet(
        "CDeviceKeyButtonUI { background: transparent; border: none; }"
        "CDeviceKeyButtonUI[styleClass=\"keycap\"] { background-color: #1E2430;"
        " border: 1px solid #39445A; font-size: 9px; padding: 0; }"
        "CDeviceKeyButtonUI[styleClass=\"keycap\"]:hover { border-color: #0099FF; }"
        "CDeviceKeyButtonUI[styleClass=\"keycap\"]:disabled { background-color: #101010; }");
    auto *panel = new QWidget(&page);
    panel->setGeometry(0, 0, 200, 60);
    std::array<CDeviceKeyButtonUI *, 3> keys{};
    const char *captions[] = {"Esc", "Ctrl", "F1"};
    for (int i = 0; i < 3; ++i) {
        keys[i] = new CDeviceKeyButtonUI(panel);
        keys[i]->setText(captions[i]);
        keys[i]->setProperty("styleClass", "keycap");
        keys[i]->setGeometry(10 + i * 40, 10, 30, 30);
    }
    keys[1]->setStyleSheet("font-size: 8px;");
    keys[2]->setEnabled(false);
    page.resize(200, 60);
    page.show();

    const auto pixel = [](CDeviceKeyButtonUI *key, int x, int y) {
        return QColor(key->grab().toImage().pixel(x, y));
    };
    // (15,0) lies on the 1px top border line, (3,3) inside it on the background.
    EXPECT_EQ(pixel(keys[0], 15, 0), QColor("#39445A")); // border
    EXPECT_EQ(pixel(keys[0], 3, 3), QColor("#1E2430"));  // background
    EXPECT_EQ(pixel(keys[2], 3, 3), QColor("#101010"));  // disabled
    keys[0]->setAttribute(Qt::WA_UnderMouse);            // the pointer over it
    EXPECT_EQ(pixel(keys[0], 15, 0), QColor("#0099FF"));
    keys[0]->setAttribute(Qt::WA_UnderMouse, false);
    // The caption font takes the sheet's font-size: 9px from the class rule, 8px from Ctrl's own
    // sheet.
    EXPECT_EQ(keys[0]->CaptionFont().pixelSize(), 9);
    EXPECT_EQ(keys[1]->CaptionFont().pixelSize(), 8);
    // Without its style class the key takes the plain look.
    keys[0]->setProperty("styleClass", QVariant());
    EXPECT_NE(pixel(keys[0], 15, 0), QColor("#39445A")); // no border
    EXPECT_NE(pixel(keys[0], 3, 3), QColor("#1E2430"));

    for (CDeviceKeyButtonUI *key : keys)
        EXPECT_FALSE(key->testAttribute(Qt::WA_WState_Polished));
    // Esc (now plain), Ctrl (own sheet) and F1 stand for three kinds; one
    // stand-in each, whatever the number of keys.
    EXPECT_EQ(panel->findChildren<CDeviceKeyButtonUI *>().size(), 3 + 3);
}

// A legend drawn from its picture takes the caption's colour in every state;
// a picture that cannot be read leaves the text to be drawn.
TEST(DeviceKeyButtonTest, ALegendPictureIsDrawnInTheCaptionsColour)
{
    UseProgramSkin();
    QWidget page;
    // Red text when enabled and green when disabled, on a black key, so the colour of the drawn
    // legend tells which state it was drawn in.
    page.setStyleSheet("CDeviceKeyButtonUI { background: #000000; border: none; padding: 0;"
                       " color: #FF0000; font-size: 20px; }"
                       "CDeviceKeyButtonUI:disabled { color: #00FF00; }");
    const auto makeKey = [&page](const QString &picture, int x) {
        auto *key = new CDeviceKeyButtonUI(&page);
        key->setText(QStringLiteral("ろ"));
        // The captionimage property names a picture that is drawn in place of the caption text.
        key->setProperty("captionimage", picture);
        key->setGeometry(x, 0, 40, 40);
        return key;
    };
    CDeviceKeyButtonUI *legend = makeKey("device_pic/legends/ro.svg", 0);
    CDeviceKeyButtonUI *missing = makeKey("device_pic/legends/no_such_legend.svg", 50);
    page.resize(100, 40);
    page.show();
    // Pixels mostly of one colour over the black key, counted where the
    // outlines or the text lie.
    const auto count = [](CDeviceKeyButtonUI *key, QRgb colour) {
        const QImage image = key->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                const QColor want(colour);
                // A pixel counts when it is bright (value above 200) and its red and green lie
                // within 40 of the wanted colour's; blue is not compared.
                if (c.value() > 200 && c.red() >= want.red() - 40 && c.red() <= want.red() + 40 &&
                    c.green() >= want.green() - 40 && c.green() <= want.green() + 40)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(count(legend, qRgb(255, 0, 0)), 20);
    EXPECT_EQ(count(legend, qRgb(0, 255, 0)), 0);
    legend->setEnabled(false);
    EXPECT_EQ(count(legend, qRgb(255, 0, 0)), 0);
    // Once disabled, the legend is drawn entirely in green, so its colour follows the caption
    // colour of each state.
    EXPECT_GT(count(legend, qRgb(0, 255, 0)), 20);
    EXPECT_GT(count(missing, qRgb(255, 0, 0)), 20); // the text
}

TEST(CircleProgressTest, AnEmptyRangeSweepsNothingAndStillPaints)
{
    CCircleProgressUI progress;
    progress.resize(60, 60);
    progress.setRange(0, 200);
    progress.setValue(50);
    // 50 in the range 0..200 is a quarter: 50 / 200 × 360 = 90 degrees.
    EXPECT_DOUBLE_EQ(progress.SweepDegrees(), 90.0);
    progress.setRange(5, 5);
    // An empty range, 5..5, sweeps 0 degrees, and the control still paints.
    EXPECT_DOUBLE_EQ(progress.SweepDegrees(), 0.0);
    EXPECT_FALSE(progress.grab().isNull());
}

TEST(HandImgButtonTest, AClickOnTheDeleteIconIsNotAClick)
{
    QWidget window;
    auto *button = new CHandImgButtonUI(&window);
    button->setObjectName("macro_picture");
    button->setGeometry(0, 0, 120, 80);
    // Wire routes the button's events so that the recorder on its parent window hears them.
    NotifyFunnel::Wire(button);
    CNotifyRecorder recorder;
    NotifyFunnel::AddNotifier(&window, &recorder);

    // The enter event is recorded as msenter before any click.
    QEnterEvent enter(QPointF(60, 40), QPointF(60, 40), QPointF(60, 40));
    QCoreApplication::sendEvent(button, &enter);
    const QPoint icon = button->DeleteRect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, icon); // deletion not enabled yet
    button->EnableDelete(true);
    QTest::mouseClick(button, Qt::LeftButton, {}, icon);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    // Before EnableDelete, a click on the icon is a plain click; after it, a click on the icon
    // gives only click_handdelete, and a click elsewhere a plain click.
    EXPECT_EQ(recorder.events,
              QStringList({"msenter:macro_picture", "click:macro_picture",
                           "click_handdelete:macro_picture", "click:macro_picture"}));
}

TEST(RedioMacroButtonTest, BlinkFadesBetweenEightyAndFull)
{
    CRedioMacroButtonUI button;
    std::vector<int> fades;
    for (int i = 0; i < 18; ++i) {
        // Over 18 steps the level ranges between 80 and 255; the first step takes the full 255
        // down by 20 to 235.
        button.StepFade();
        fades.push_back(button.Fade());
    }
    EXPECT_EQ(*std::min_element(fades.begin(), fades.end()), 80);
    EXPECT_EQ(*std::max_element(fades.begin(), fades.end()), 255);
    EXPECT_EQ(fades[0], 235);
    button.SetBlink(true);
    EXPECT_TRUE(button.IsBlinking());
    button.SetBlink(false);
    // Stopping the blink restores the full level of 255.
    EXPECT_EQ(button.Fade(), 255);
}

TEST(ComboEditElementTest, BuildsItsRowAndNoticesReturnInItsEdit)
{
    UseProgramSkin();
    QWidget window;
    auto *row = new CComboEditContainerElementUI(&window);
    CNotifyRecorder recorder;
    NotifyFunnel::AddNotifier(&window, &recorder);
    // The row builds its two text parts and its delay edit when it is constructed.
    ASSERT_NE(row->Text1(), nullptr);
    ASSERT_NE(row->Text2(), nullptr);
    ASSERT_NE(row->DelayEdit(), nullptr);
    EXPECT_FALSE(row->IsChanged());
    // Return in the delay edit marks the row as changed.
    QTest::keyClick(row->DelayEdit(), Qt::Key_Return);
    EXPECT_TRUE(row->IsChanged());
    // The window still hears its controls.
    EXPECT_EQ(recorder.events, QStringList({"return:delay_edit"}));

    // A click on the row selects it and sends itemselect, then itemclick, both with an empty name;
    // mid(1) skips the earlier return notice.
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(row->IsSelected());
    EXPECT_EQ(recorder.events.mid(1), QStringList({"itemselect:", "itemclick:"}));
}

} // namespace
