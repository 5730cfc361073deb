// Fonts the system configures with hinting off are drawn unhinted; the
// others keep the hinting they are configured with.
#include "ui/FontHinting.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

QImage Draw(const QFont &font, const QString &text)
{
    QImage image(64, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(2.3, 16.6), text);
    return image;
}

// Whether the system's configuration turns hinting off for family (false
// also when no font of that family is installed).
bool ConfiguredUnhinted(const char *family, bool *installed)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcChar8 *found = nullptr;
    FcBool hinting = FcTrue;
    *installed = match != nullptr &&
                 FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                 QString::fromUtf8(reinterpret_cast<const char *>(found)) == QLatin1String(family);
    if (match != nullptr)
        FcPatternGetBool(match, FC_HINTING, 0, &hinting);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return *installed && hinting == FcFalse;
}

TEST(FontHinting, FontsConfiguredUnhintedAreDrawnUnhintedAndOthersKeepTheirHinting)
{
    ASSERT_TRUE(fonthinting::HonourUnhintedFonts());

    bool installed = false;
    // fonts-wqy-microhei configures its font unhinted; the key captions in
    // Japanese and Korean fall back to it.
    if (!ConfiguredUnhinted("WenQuanYi Micro Hei", &installed))
        GTEST_SKIP() << "no font configured with hinting off on this machine";
    QFont cjk(QStringLiteral("WenQuanYi Micro Hei"));
    cjk.setPixelSize(9);
    ASSERT_EQ(QFontInfo(cjk).family(), QStringLiteral("WenQuanYi Micro Hei"));
    const QString caption = QString::fromUtf8("変換 한자 かな");
    QFont cjkUnhinted = cjk;
    cjkUnhinted.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_EQ(Draw(cjk, caption), Draw(cjkUnhinted, caption));

    // A font configured with hinting on is still hinted.
    if (ConfiguredUnhinted("Noto Sans", &installed) || !installed)
        GTEST_SKIP() << "no hinted font to compare with";
    QFont latin(QStringLiteral("Noto Sans"));
    latin.setPixelSize(11);
    QFont latinUnhinted = latin;
    latinUnhinted.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_NE(Draw(latin, QStringLiteral("Hamburg")), Draw(latinUnhinted, QStringLiteral("Hamburg")));
}

} // namespace
