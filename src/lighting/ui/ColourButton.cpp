/*
 * Stores a colour and a colour-cycling flag as dynamic Qt properties on a widget and derives the
 * widget's style sheet from both. SetColour forces the alpha byte on before storing, so Colour
 * reads back exactly the opaque value that was shown. Restyle runs after either setter. While
 * cycling is set, the rainbow gradient replaces the plain background, but the stored colour stays
 * on the button for later reads.
 */
#include "lighting/ui/ColourButton.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *kColour = "lightColour";
constexpr const char *kCycling = "lightCycling";

void Restyle(QWidget *button)
{
    // The alpha is forced on again so that colour.name() gives #rrggbb; a button whose colour was
    // never set reads 0 here and so shows as opaque black.
    const QColor colour = QColor::fromRgb(button->property(kColour).toUInt() | 0xFF000000u);
    if (button->property(kCycling).toBool())
        button->setStyleSheet(QStringLiteral(
            "background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FF0000, "
            "stop:0.17 #FFFF00, stop:0.33 #00FF00, stop:0.5 #00FFFF, stop:0.67 #0000FF, "
            "stop:0.83 #FF00FF, stop:1 #FF0000);"));
    else
        button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

} // namespace

void ColourButton::SetColour(QWidget *button, std::uint32_t argb)
{
    if (button == nullptr)
        return;
    // Stored opaque: SetColour(b, 0x00112233) keeps 0xFF112233, which is also what Colour returns.
    button->setProperty(kColour, QVariant::fromValue<uint>(argb | 0xFF000000u));
    Restyle(button);
}

std::uint32_t ColourButton::Colour(const QWidget *button)
{
    if (button == nullptr)
        return 0;
    const QVariant colour = button->property(kColour);
    // A colour set through SetColour always has alpha 0xFF, so 0 only means no button or no colour
    // set.
    return colour.isValid() ? colour.toUInt() : 0;
}

void ColourButton::SetCycling(QWidget *button, bool cycling)
{
    if (button == nullptr)
        return;
    button->setProperty(kCycling, cycling);
    Restyle(button);
}
