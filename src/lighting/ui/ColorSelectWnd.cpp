/*
 * Runs the colour choice dialog around one current colour, m_colour, which is kept opaque and
 * mirrored by ShowCurrent into the show button, the palette and the three RGB edits. The presets
 * and collected slots come from the option file in InitWindow. They are saved back when a
 * selection or a collected colour changes. The seven-colour flag holds only while it is offered,
 * so EnableSevenColour must run before SetInitial. Choose builds, runs and deletes the window, and
 * returns a choice only when the window closed with 1.
 */
#include "lighting/ui/ColorSelectWnd.h"

#include "lighting/ui/ColorPaletteUI.h"
#include "lighting/ui/ColourButton.h"
#include "platform/Trace.h"
#include "ui/ControlUtil.h"
#include "ui/DigitsValidator.h"
#include "ui/OptionUI.h"

#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace {

const char *const kEdits[3] = {"color_edit_r", "color_edit_g", "color_edit_b"};

// Builds control names such as color_option_3 from a prefix and a slot number.
QString Name(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

} // namespace

CColorSelectWnd::CColorSelectWnd(QWidget *parent, const CColourOptionFile &file)
    : CWindowBase(parent), m_file(file)
{
    setWindowTitle("ColorSelectWnd");
    setObjectName("ColorSelectWnd");
    setWindowFlag(Qt::Tool, true);
    Create(kLayout);
}

void CColorSelectWnd::ApplyDpi(int dpi)
{
    // A DPI that cannot be set is traced, and the window falls back to 96.
    if (!SetDpi(dpi)) {
        Trace("SET_WND DPI SET ERROR");
        SetDpi(96);
    }
}

void CColorSelectWnd::SetInitial(const QColor &colour, bool sevenColour)
{
    m_colour = colour.rgb() | 0xFF000000u;
    m_sevenColour = sevenColour && m_sevenOffered;
    if (auto *seven = FindControl<COptionUI>("7color"))
        seven->Selected(m_sevenColour, false);
    ShowCurrent(true, true);
}

void CColorSelectWnd::EnableSevenColour(bool offered)
{
    m_sevenOffered = offered;
    if (!offered)
        m_sevenColour = false;
    ControlUtil::SetVisible(Root(), "7color_layout", offered);
    if (auto *seven = FindControl<COptionUI>("7color")) {
        seven->setEnabled(offered);
        if (!offered)
            seven->Selected(false, false);
    }
}

void CColorSelectWnd::InitWindow()
{
    m_options = m_file.Load();
    // Each RGB edit gets a CDigitsValidator of 3; EditChanged still clamps the value to 255.
    for (const char *name : kEdits)
        if (auto *edit = FindControl<QLineEdit>(name))
            edit->setValidator(new CDigitsValidator(3, edit));
    for (int i = 0; i < ColourOptions::kCount; ++i) {
        QWidget *preset = FindControl(Name("color_option_", i));
        ColourButton::SetColour(preset, m_options.presets[std::size_t(i)]);
        QWidget *collected = FindControl(Name("collect_color_option_", i));
        // An empty collected slot shows white and carries empty user data; a filled one carries
        // "1".
        ColourButton::SetColour(collected, m_options.filled[std::size_t(i)]
                                               ? m_options.collected[std::size_t(i)]
                                               : 0xFFFFFFFFu);
        ControlUtil::SetUserData(collected, m_options.filled[std::size_t(i)] ? "1" : "");
    }
    ControlUtil::SelectOption(Root(), Name("color_option_", m_options.presetSelected), true, false);
    // Re-applies the seven-colour offer and state to the controls, then shows the current colour
    // everywhere.
    EnableSevenColour(m_sevenOffered);
    if (auto *seven = FindControl<COptionUI>("7color"))
        seven->Selected(m_sevenColour, false);
    ShowCurrent(true, true);
}

void CColorSelectWnd::ShowCurrent(bool updatePalette, bool updateEdits)
{
    QWidget *show = FindControl("color_show_btn");
    ColourButton::SetColour(show, m_colour);
    ColourButton::SetCycling(show, m_sevenColour);
    if (updatePalette)
        if (auto *palette = FindControl<CColorPaletteUI>("Pallet"))
            palette->SetSelectColor(m_colour);
    if (updateEdits) {
        // Splits the ARGB word into red, green and blue: 0xFF336699 shows 51, 102 and 153.
        const int parts[3] = {int(m_colour >> 16 & 0xFF), int(m_colour >> 8 & 0xFF),
                              int(m_colour & 0xFF)};
        for (int i = 0; i < 3; ++i)
            ControlUtil::SetText(Root(), kEdits[i], QString::number(parts[i]));
    }
}

void CColorSelectWnd::CollectCurrent()
{
    const int n = m_options.collectedSelected;
    // Collecting happens only while the selected slot's option control is chosen. The slot is then
    // filled, its button repainted and the options saved.
    if (!ControlUtil::IsOptionSelected(Root(), Name("collect_color_option_", n)))
        return;
    m_options.collected[std::size_t(n)] = m_colour;
    m_options.filled[std::size_t(n)] = true;
    QWidget *button = FindControl(Name("collect_color_option_", n));
    ColourButton::SetColour(button, m_colour);
    ControlUtil::SetUserData(button, "1");
    m_file.Save(m_options);
}

void CColorSelectWnd::SetSevenColour(bool on)
{
    m_sevenColour = on && m_sevenOffered;
    ShowCurrent(false, false);
}

void CColorSelectWnd::PresetClicked(int n)
{
    if (n < 0 || n >= ColourOptions::kCount)
        return;
    m_options.presetSelected = n;
    m_file.Save(m_options);
    // A preset replaces the colour, updates every view, and can also land in the selected
    // collected slot.
    m_colour = m_options.presets[std::size_t(n)] | 0xFF000000u;
    ShowCurrent(true, true);
    CollectCurrent();
}

void CColorSelectWnd::CollectedClicked(int n)
{
    if (n < 0 || n >= ColourOptions::kCount)
        return;
    m_options.collectedSelected = n;
    // The slot number is kept even when the slot is empty, but an empty slot neither saves nor
    // changes the colour.
    if (!m_options.filled[std::size_t(n)])
        return;
    m_file.Save(m_options);
    m_colour = m_options.collected[std::size_t(n)] | 0xFF000000u;
    if (auto *seven = FindControl<COptionUI>("7color"))
        seven->Selected(false, false);
    // Picking a collected colour also turns seven-colour mode off, in both the control and the
    // flag.
    m_sevenColour = false;
    ShowCurrent(true, true);
}

void CColorSelectWnd::EditChanged(bool leaving)
{
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto *edit = FindControl<QLineEdit>(kEdits[i]);
        if (edit == nullptr)
            continue;
        bool number = false;
        const long long typed = edit->text().trimmed().toLongLong(&number);
        // Text that is not a number counts as 0, and values are clamped to 0..255, so typing 300
        // gives 255.
        parts[i] = int(std::clamp<long long>(number ? typed : 0, 0, 255));
        // Above 255 shows 255 at once; an empty edit shows 0 once it is left.
        if ((number && typed > 255) || (leaving && edit->text() != QString::number(parts[i])))
            edit->setText(QString::number(parts[i]));
    }
    m_colour = 0xFF000000u | std::uint32_t(parts[0]) << 16 | std::uint32_t(parts[1]) << 8 |
               std::uint32_t(parts[2]);
    // The edits are not rewritten here, so text being typed is not overwritten; only the palette
    // and show button follow.
    ShowCurrent(true, false);
    CollectCurrent();
}

void CColorSelectWnd::Notify(TNotifyUI &msg)
{
    CWindowBase::Notify(msg);
    const QString name = msg.SenderName();
    const ControlUtil::SplitName split = ControlUtil::Split(name);
    if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("okbtn"))
            Close(FindControl("Pallet") != nullptr ? 1 : 2);
        else if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn"))
            Close(0);
        else if (name == QLatin1String("minbtn"))
            showMinimized();
        else if (name == QLatin1String("maxbtn"))
            showMaximized();
        else if (name == QLatin1String("restorebtn"))
            showNormal();
        else if (split.prefix == QLatin1String("color_option_"))
            PresetClicked(split.number);
        else if (split.prefix == QLatin1String("collect_color_option_"))
            CollectedClicked(split.number);
    } else if (msg.sType == QLatin1String("selectchanged") && name == QLatin1String("7color")) {
        SetSevenColour(msg.wParam != 0);
    } else if (msg.sType == QLatin1String("colorchanged") && name == QLatin1String("Pallet")) {
        if (auto *palette = FindControl<CColorPaletteUI>("Pallet")) {
            // The palette's colour becomes current and the edits follow. The palette itself is not
            // set back from here.
            m_colour = palette->GetSelectColor();
            CollectCurrent();
            ShowCurrent(false, true);
        }
    } else if (name.startsWith(QLatin1String("color_edit_"))) {
        if (msg.sType == QLatin1String("textchanged"))
            EditChanged(false);
        else if (msg.sType == QLatin1String("killfocus") || msg.sType == QLatin1String("return"))
            EditChanged(true);
    }
}

QColor CColorSelectWnd::ResultColour() const
{
    return QColor::fromRgb(m_colour | 0xFF000000u);
}

std::optional<ColourChoice> CColorSelectWnd::Choose(QWidget *parent, const QColor &initial,
                                                    bool sevenColour, bool offerSevenColour,
                                                    int dpi)
{
    // QPointer lets the later checks see whether the window was deleted while exec ran.
    QPointer<CColorSelectWnd> wnd = new CColorSelectWnd(parent);
    // A window with no root control is deleted, and no choice is returned.
    if (wnd->Root() == nullptr) {
        delete wnd;
        return std::nullopt;
    }
    // The offer must come first, since SetInitial keeps seven-colour mode only while it is
    // offered.
    wnd->EnableSevenColour(offerSevenColour);
    wnd->SetInitial(initial, sevenColour);
    wnd->ApplyDpi(dpi);
    if (parent != nullptr) {
        const QRect area = parent->window()->frameGeometry();
        // Centres the dialog on the frame of the parent's top-level window.
        wnd->move(area.center() - wnd->rect().center());
    }
    const int result = wnd->exec();
    std::optional<ColourChoice> choice;
    if (!wnd.isNull() && result == 1)
        choice = ColourChoice{wnd->ResultColour(), wnd->SevenColour()};
    delete wnd;
    return choice;
}
