// The skin frame and the background observer: every choice is remembered in
// "main.ini" and read back as the background of the next start.
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "ui/ControlUtil.h"
#include "ui/IniFile.h"
#include "ui/SkinFrame.h"
#include "ui/SkinResources.h"
#include "ui/SkinSettings.h"

#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Keeps a copy of every broadcast it hears, in order, and always answers 0.
class CRecordingReceiver : public SkinChangedReceiver
{
public:
    int Receive(SkinChangedParam param) override
    {
        received.push_back(param);
        return 0;
    }
    std::vector<SkinChangedParam> received;
};

class SkinTest : public ::testing::Test
{
protected:
    // Pointing the user data root at a temporary home puts main.ini there, so every test starts
    // with no saved background. The receiver listens on the shared SkinObserver before the frame
    // exists.
    void SetUp() override
    {
        UseProgramSkin();
        SetUserDataRoot(m_home.path());
        SkinObserver().AddReceiver(&m_receiver);
        m_frame = new CSkinFrame;
        ASSERT_NE(m_frame->Root(), nullptr);
    }
    // The receiver is taken off the shared observer first, so later tests never broadcast to a
    // receiver that no longer exists.
    void TearDown() override
    {
        m_receiver.RemoveObserver();
        delete m_frame;
    }

    // Several buttons share a name, so index selects among those found under the frame's root; an
    // index past the end gives null.
    QPushButton *Button(const char *name, int index = 0)
    {
        const auto buttons = m_frame->Root()->findChildren<QPushButton *>(name);
        return index < buttons.size() ? buttons[index] : nullptr;
    }
    std::string Ini(const char *key)
    {
        return IniFile::ReadString(SkinSettings::MainIniPath(), "SKINIMAGE", key, "<none>");
    }

    TempDir m_home;
    CRecordingReceiver m_receiver;
    CSkinFrame *m_frame = nullptr;
};

// Clicking the swatch at index 1 broadcasts the colour 0xFF1B2330, and SavedBackground reports it.
// Choosing a picture afterwards makes the saved background a picture again.
TEST_F(SkinTest, AColourIsBroadcastAndRememberedUntilAPictureIsChosen)
{
    QPushButton *swatch = Button("skin_color_btn", 1);
    ASSERT_NE(swatch, nullptr);
    swatch->click();
    ASSERT_EQ(m_receiver.received.size(), 1u);
    EXPECT_TRUE(m_receiver.received[0].bColor);
    EXPECT_EQ(m_receiver.received[0].bkcolor, 0xFF1B2330u);
    SkinChangedParam saved;
    ASSERT_TRUE(SkinSettings::SavedBackground(saved));
    EXPECT_TRUE(saved.bColor);
    EXPECT_EQ(saved.bkcolor, 0xFF1B2330u);
    EXPECT_EQ(Ini("IMAGE"), "<none>"); // the picture keys keep their meaning

    Button("skin_image_btn", 2)->click();
    ASSERT_TRUE(SkinSettings::SavedBackground(saved));
    EXPECT_FALSE(saved.bColor);
    EXPECT_EQ(saved.bgimage, ControlUtil::UserData(Button("skin_image_btn", 2)));
}

// A picture choice writes FLAGS 1 and the button's user data as IMAGE. A reset broadcasts and
// writes the default background with FLAGS 0.
TEST_F(SkinTest, APictureIsBroadcastAndWrittenAndAResetWritesTheDefault)
{
    QPushButton *picture = Button("skin_image_btn", 2);
    ASSERT_NE(picture, nullptr);
    picture->click();
    ASSERT_EQ(m_receiver.received.size(), 1u);
    EXPECT_FALSE(m_receiver.received[0].bColor);
    EXPECT_EQ(m_receiver.received[0].bgimage, ControlUtil::UserData(picture));
    EXPECT_EQ(Ini("FLAGS"), "1");
    EXPECT_EQ(Ini("IMAGE"), ControlUtil::UserData(picture).toStdString());

    Button("skin_reset")->click();
    EXPECT_EQ(m_receiver.received.back().bgimage, "common/background.png");
    EXPECT_EQ(Ini("FLAGS"), "0");
    EXPECT_EQ(Ini("IMAGE"), "common/background.png");
}

// ChooseFile stands in for the file dialog. When it returns an empty path the click counts as
// cancelled: nothing is broadcast and main.ini is never created.
TEST_F(SkinTest, ACustomFileIsRememberedWhileItExistsAndCancellingChangesNothing)
{
    QString chosen;
    m_frame->ChooseFile = [&chosen] { return chosen; };
    Button("skin_Custom")->click();
    EXPECT_TRUE(m_receiver.received.empty());
    EXPECT_FALSE(std::filesystem::exists(SkinSettings::MainIniPath()));

    const auto wall = m_home.path() / "wall.png";
    // A real 4x4 file is written so that the chosen path exists when it is saved and read back.
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(wall.string()));
    chosen = QString::fromStdString(wall.string());
    Button("skin_Custom")->click();
    ASSERT_EQ(m_receiver.received.size(), 1u);
    EXPECT_EQ(m_receiver.received[0].bgimage, chosen);
    SkinChangedParam saved;
    ASSERT_TRUE(SkinSettings::SavedBackground(saved));
    EXPECT_EQ(saved.bgimage, chosen);
    // A picture that is gone leaves the layout's own background.
    std::filesystem::remove(wall);
    EXPECT_FALSE(SkinSettings::SavedBackground(saved));
}

// The "skin_color" tab shows page 1 of the stacked widget and "skin_image" shows page 0.
TEST_F(SkinTest, TheTabsSwitchBetweenPicturesAndColours)
{
    auto *tab = m_frame->FindControl<QStackedWidget>("skin_tab");
    ASSERT_NE(tab, nullptr);
    m_frame->FindControl<QPushButton>("skin_color")->click();
    EXPECT_EQ(tab->currentIndex(), 1);
    m_frame->FindControl<QPushButton>("skin_image")->click();
    EXPECT_EQ(tab->currentIndex(), 0);
}

// Receivers hear broadcasts in the order they were added. A receiver removes itself through
// RemoveObserver, after which it gets no more broadcasts while the others continue.
TEST(SkinObserverTest, ReceiversHearBroadcastsInOrderUntilRemoved)
{
    SkinChangedObserver observer;
    CRecordingReceiver first, second;
    observer.AddReceiver(&first);
    observer.AddReceiver(&second);
    SkinChangedParam param;
    param.bgimage = "a.png";
    observer.Broadcast(param);
    second.RemoveObserver();
    observer.Broadcast(param);
    EXPECT_EQ(first.received.size(), 2u);
    EXPECT_EQ(second.received.size(), 1u);
}

} // namespace

namespace {

// Bare text is trimmed and taken as the file name. Otherwise key='value' pairs are read with keys
// in any case and spaces allowed around '=', and junk between pairs is skipped. Rectangles are
// written as left,top,right,bottom, so '2,3,12,13' becomes QRect(2,3,10,10). An unterminated value
// is ignored, fade 300 falls back to 255, and an empty fade gives 0.
TEST(ImageDescTest, ReadsTheFileAndItsPartsFromTheDescription)
{
    struct Case
    {
        const char *text;
        const char *file;
        QRect source;
        QRect dest;
        int fade;
    } cases[] = {
        {" common/close.svg ", "common/close.svg", {}, {}, 255},
        {"file='power/powered.png' source='0,0,20,20' dest='2,3,12,13' fade='128'",
         "power/powered.png", QRect(0, 0, 20, 20), QRect(2, 3, 10, 10), 128},
        {"FILE = 'a b.png'  fade =\t'300'", "a b.png", {}, {}, 255},
        {"x,file='a.png',junk source='1,1,3,3' dest='oops", "a.png", QRect(1, 1, 2, 2), {}, 255},
        {"file='' fade=''", "", {}, {}, 0},
    };
    for (const Case &c : cases) {
        const ImageDesc desc = ImageDesc::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(desc.file, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(desc.source, c.source) << c.text;
        EXPECT_EQ(desc.dest, c.dest) << c.text;
        EXPECT_EQ(desc.fade, c.fade) << c.text;
    }
}

// ApplyBackground needs a child named "root" and returns false without one. A picture is set as a
// style sheet image (a .png name is served by its .svg) over a transparent background colour, and
// a colour is written as #aarrggbb with border-image none.
TEST(SkinBackgroundTest, TheRootTakesAColourOrAPicture)
{
    UseProgramSkin();
    QWidget window;
    EXPECT_FALSE(SkinSettings::ApplyBackground(&window, SkinChangedParam{}));
    auto *root = new QWidget(&window);
    root->setObjectName("root");

    SkinChangedParam picture;
    picture.bgimage = "common/background.png"; // served by its SVG
    ASSERT_TRUE(SkinSettings::ApplyBackground(&window, picture));
    EXPECT_TRUE(root->styleSheet().contains("common/background.svg"));
    EXPECT_TRUE(root->styleSheet().contains("background-color: transparent"));

    SkinChangedParam colour;
    colour.bColor = true;
    colour.bkcolor = 0xFF204060;
    ASSERT_TRUE(SkinSettings::ApplyBackground(&window, colour));
    EXPECT_TRUE(root->styleSheet().contains("#ff204060"));
    EXPECT_TRUE(root->styleSheet().contains("border-image: none"));
}

} // namespace
