// The keyboard page's layout: every key it draws has a real caption that fits
// the key, and every key lies on the keyboard picture.
#include "UiTestSupport.h"

#include "ui/DeviceKeyButtonUI.h"
#include "ui/DevicePictureUI.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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
    for (CDeviceKeyButtonUI *key : page->findChildren<CDeviceKeyButtonUI *>())
        built.push_back(key->objectName().toStdString());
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
        key->ensurePolished();
        const QString caption = key->text();
        EXPECT_FALSE(caption.trimmed().isEmpty());
        EXPECT_FALSE(placeholder.match(caption).hasMatch()) << caption.toStdString();
        EXPECT_TRUE(frame.contains(key->geometry())) << "outside the keyboard picture";
        EXPECT_LE(QFontMetrics(key->font()).horizontalAdvance(caption), key->width() - 2)
            << caption.toStdString() << " does not fit";
    }
    EXPECT_EQ(keys, 125);
}

} // namespace
