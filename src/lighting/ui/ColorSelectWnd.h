#pragma once

#include "lighting/ColourOptionFile.h"
#include "ui/WindowBase.h"

#include <QColor>
#include <optional>

// What the colour window gives back.
struct ColourChoice
{
    QColor colour;
    bool sevenColour = false;
};

// The modal colour window: the palette, red/green/blue edits, twenty preset
// colours and twenty collected colours the user fills (kept in the user's
// "color_option_info.config"), and the optional seven-colour (colour cycle)
// choice.
class CColorSelectWnd : public CWindowBase
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML/PalletDialog.xml";

    explicit CColorSelectWnd(QWidget *parent = nullptr,
                             const CColourOptionFile &file = CColourOptionFile());

    // Before showing: the colour shown first and the seven-colour flag;
    // whether the seven-colour choice is offered at all (hidden when not).
    void SetInitial(const QColor &colour, bool sevenColour);
    void EnableSevenColour(bool offered);
    // Accepts 48 to 192 in steps of 24; anything else uses 96.
    void ApplyDpi(int dpi);

    // After closing with "okbtn".
    QColor ResultColour() const;
    bool SevenColour() const { return m_sevenColour; }
    std::uint32_t CurrentColour() const { return m_colour; }
    const ColourOptions &Options() const { return m_options; }

    void Notify(TNotifyUI &msg) override;

    // Opens the window modally over parent; nothing when the user cancelled.
    static std::optional<ColourChoice> Choose(QWidget *parent, const QColor &initial,
                                              bool sevenColour, bool offerSevenColour, int dpi);

protected:
    void InitWindow() override;

private:
    void ShowCurrent(bool updatePalette, bool updateEdits);
    // The selected collected button, when it is selected, takes the colour.
    void CollectCurrent();
    void EditChanged(bool leaving);
    void PresetClicked(int n);
    void CollectedClicked(int n);
    void SetSevenColour(bool on);

    CColourOptionFile m_file;
    ColourOptions m_options;
    std::uint32_t m_colour = 0xFFFF0000;
    bool m_sevenColour = false;
    bool m_sevenOffered = true;
};
