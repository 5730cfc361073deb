/*
 * Scales a widget tree from its 96-DPI values: each widget's and layout's first-seen sizes,
 * margins and spacing are kept in dynamic properties, and every later Apply starts from them, so
 * scalings never compound. Fonts are taken fresh from the font table each time. Only the root
 * keeps the applied DPI, which AppliedDpi finds by walking up.
 */
#include "ui/DpiScaler.h"

#include "ui/FontTable.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *kBaseMin = "_dpi_min";
constexpr const char *kBaseMax = "_dpi_max";
constexpr const char *kBaseMargins = "_dpi_margins";
constexpr const char *kBaseSpacing = "_dpi_spacing";
constexpr const char *kAppliedDpi = "_dpi_applied";

int Scale(int value, double factor)
{
    // QWIDGETSIZE_MAX means no limit and stays so; scaling it would turn it into a finite size.
    return value >= QWIDGETSIZE_MAX ? value : qRound(value * factor);
}

QSize Scale(QSize size, double factor)
{
    return QSize(Scale(size.width(), factor), Scale(size.height(), factor));
}

void ScaleLayout(QLayout *layout, double factor)
{
    if (layout == nullptr)
        return;
    if (!layout->property(kBaseMargins).isValid()) {
        const QMargins m = layout->contentsMargins();
        // The four margins are packed into a QRect as left, top, right, bottom in x, y, width,
        // height, and read back in that order below.
        layout->setProperty(kBaseMargins, QRect(m.left(), m.top(), m.right(), m.bottom()));
        layout->setProperty(kBaseSpacing, layout->spacing());
    }
    const QRect m = layout->property(kBaseMargins).toRect();
    layout->setContentsMargins(Scale(m.x(), factor), Scale(m.y(), factor), Scale(m.width(), factor),
                               Scale(m.height(), factor));
    const int spacing = layout->property(kBaseSpacing).toInt();
    // A negative spacing means the style's default and is left alone.
    if (spacing >= 0)
        layout->setSpacing(Scale(spacing, factor));
    // Widget items give a null layout, which the null check at the top skips.
    for (int i = 0; i < layout->count(); ++i)
        ScaleLayout(layout->itemAt(i)->layout(), factor);
}

void ScaleWidget(QWidget *w, double factor, bool isRoot)
{
    if (!w->property(kBaseMin).isValid()) {
        w->setProperty(kBaseMin, w->minimumSize());
        w->setProperty(kBaseMax, w->maximumSize());
    }
    w->setMinimumSize(Scale(w->property(kBaseMin).toSize(), factor));
    w->setMaximumSize(Scale(w->property(kBaseMax).toSize(), factor));
    ScaleLayout(w->layout(), factor);

    const QVariant fontId = w->property("fontId");
    // Only the root gets the default font when it has no "fontId"; other widgets without one
    // inherit from their parent.
    if (fontId.isValid() || isRoot) {
        QFont font =
            CFontTable::Instance().Font(fontId.isValid() ? fontId.toInt() : CFontTable::kDefault);
        // A font sized in points has pixelSize -1 and is left unscaled; id 3 at 30 px becomes 45
        // px at 144 DPI (factor 1.5).
        if (font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * factor));
        w->setFont(font);
    }
}

} // namespace

namespace DpiScaler {

bool IsSupported(int dpi)
{
    return dpi == 48 || dpi == 72 || dpi == 96 || dpi == 120 || dpi == 144 || dpi == 168 ||
           dpi == 192;
}

void Apply(QWidget *root, int dpi)
{
    if (root == nullptr || !IsSupported(dpi))
        return;
    const double factor = dpi / 96.0;
    ScaleWidget(root, factor, true);
    // The whole tree is at dpi now: what a part below was scaled to before
    // no longer holds.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        ScaleWidget(w, factor, false);
        // Clears marks left by an earlier Apply on a subtree, so AppliedDpi of any child reaches
        // the root's value.
        w->setProperty(kAppliedDpi, QVariant());
    }
    root->setProperty(kAppliedDpi, dpi);
}

int AppliedDpi(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant dpi = w->property(kAppliedDpi);
        if (dpi.isValid())
            return dpi.toInt();
    }
    // With no mark anywhere above, the tree counts as unscaled.
    return 96;
}

} // namespace DpiScaler
