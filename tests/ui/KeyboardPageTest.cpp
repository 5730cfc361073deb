// The keyboard page's layout: every key it draws has a real caption that fits
// the key, and every key lies on the keyboard picture; its lights are drawn
// the same whatever was drawn before them.
#include "UiTestSupport.h"

#include "ui/DeviceKeyButtonUI.h"
#include "ui/DeviceLightUI.h"
#include "ui/DevicePictureUI.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"
#include "ui/LightGlow.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KeyboardPageTest, EveryKeyHasARealCaptionInsideThePicture)
{
    UseProgramSkin();
    CLayoutTagTable tags;
    std::unique_ptr<QWidget> page(
        CDialogBuilder().Create("XML\\DeviceXml\\keyboarddevice.xml", &tags));
    ASSERT_NE(page, nullptr);
    // The picture is built when first needed; what the layout names is what
    // gets built.
    auto *box = page->findChild<CDevicePictureUI *>();
    ASSERT_NE(box, nullptr);
    const auto names = box->ButtonNames();
    ASSERT_NE(box->Content(), nullptr);
    std::vector<std::string> built;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (qobject_cast<CDeviceKeyButtonUI *>(w) || qobject_cast<CDeviceLightUI *>(w))
            built.push_back(w->objectName().toStdString());
    ASSERT_EQ(built.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].name, built[i]);
    QWidget *picture = page->findChild<QWidget *>("keyboard_case");
    ASSERT_NE(picture, nullptr);
    const QRect frame = picture->geometry();
    const QRegularExpression placeholder("^K\\d+$");
    int keys = 0;
    for (CDeviceKeyButtonUI *key : page->findChildren<CDeviceKeyButtonUI *>()) {
        if (!key->objectName().startsWith("key_"))
            continue;
        ++keys;
        SCOPED_TRACE(key->objectName().toStdString());
        const QString caption = key->text();
        EXPECT_FALSE(caption.trimmed().isEmpty());
        EXPECT_FALSE(placeholder.match(caption).hasMatch()) << caption.toStdString();
        EXPECT_TRUE(frame.contains(key->geometry())) << "outside the keyboard picture";
        EXPECT_LE(QFontMetrics(key->CaptionFont()).horizontalAdvance(caption), key->width() - 2)
            << caption.toStdString() << " does not fit";
        // Legends in scripts the interface font lacks are drawn from pictures
        // the skin holds.
        const bool cjk = std::any_of(caption.begin(), caption.end(),
                                     [](QChar c) { return c.unicode() >= 0x2E80; });
        EXPECT_EQ(!key->CaptionImage().isEmpty(), cjk) << caption.toStdString();
        if (!key->CaptionImage().isEmpty())
            EXPECT_FALSE(
                CSkinResources::Instance().ExistingImagePath(key->CaptionImage()).isEmpty());
    }
    EXPECT_EQ(keys, 125);
}

} // namespace

// The names are read from the layout's text without building it: whatever
// way a layout writes its tags, the buttons and only they are found.
TEST(KeyboardPageTest, ButtonNamesAreReadFromTheLayoutText)
{
    struct Case
    {
        const char *layout;
        std::vector<std::pair<std::string, bool>> expected; // name, hidden
    };
    const Case cases[] = {
        {R"(<ui><widget class="SelectPanel" name="p"><widget class="DeviceKeyButton" name="key_1">)"
         R"(<property name="text"><string>A</string></property></widget>)"
         R"(<widget class="QLabel" name="light_x"/><widget name="light_2" class="DeviceLight"/>)"
         R"(</widget></ui>)",
         {{"key_1", false}, {"light_2", false}}},
        {"<ui><widget\n  class='DeviceKeyButton'\n  name='key_7'>\n <property name=\"visible\">\n"
         "  <bool>false</bool>\n </property>\n</widget>\n"
         "<widget class=\"DeviceKeyButton\" name=\"key_8\"><property name=\"visible\"><bool>true"
         "</bool></property></widget></ui>",
         {{"key_7", true}, {"key_8", false}}},
        // No name, another class whose name contains the button's, a broken end.
        {R"(<widget class="DeviceKeyButton"/><widget class="MyDeviceKeyButton" name="k"/><widget )",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        std::vector<std::pair<std::string, bool>> found;
        for (const auto &button : CDevicePictureUI::ReadButtonNames(QByteArray(c.layout)))
            found.emplace_back(button.name, button.hidden);
        EXPECT_EQ(found, c.expected);
    }
}

// The lights of a picture are tinted on one scratch picture they share: a
// light comes out the same whatever light was drawn before it (a larger one
// at another scale, in another colour), and nothing of the scratch shows
// outside the light's place.
TEST(KeyboardPageTest, ALightIsDrawnTheSameWhateverWasDrawnBeforeIt)
{
    UseProgramSkin();
    const auto draw = [](CLightGlow &glow, QSize canvas, QRect area, qreal ratio) {
        QImage image(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        glow.Paint(painter, area, ratio);
        return image;
    };
    CLightGlow key;
    key.SetImage("device_pic/key_glow.svg");
    key.Set(true, QColor(0, 255, 0), 255);
    CLightGlow zone;
    zone.SetImage("device_pic/zone_glow.svg");
    zone.Set(true, QColor(255, 0, 0), 255);

    const QImage first = draw(key, {30, 30}, {0, 0, 30, 30}, 1);
    int green = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor c = QColor::fromRgba(qUnpremultiply(first.pixel(x, y)));
            EXPECT_EQ(c.red(), 0);
            green += c.alpha() > 16 && c.green() > 200;
        }
    EXPECT_GT(green, 0) << "the key's light is not drawn";

    EXPECT_FALSE(draw(zone, {100, 60}, {0, 0, 100, 60}, 2).isNull());
    const QImage placed = draw(key, {50, 50}, {10, 10, 30, 30}, 1);
    EXPECT_EQ(placed.copy(10, 10, 30, 30), first);
    QImage outside = placed;
    {
        QPainter clear(&outside);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(10, 10, 30, 30, Qt::transparent);
    }
    QImage empty(outside.size(), outside.format());
    empty.fill(Qt::transparent);
    EXPECT_EQ(outside, empty) << "the light spills out of its place";
}
