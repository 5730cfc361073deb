/*
 * Edits the audio-light styles. Each style has a tab and a name edit, and three sliders show the
 * colour values of the selected style. EditStyles builds the window, fills it from the style file,
 * runs it modally and saves the edited copy held in m_styles only when it closes with result 1.
 * Notify routes the UI messages: a tab selection redraws the sliders through ShowStyle, name edits
 * are committed by NameLeft on focus loss or return, and slider moves go through SliderChanged
 * into the selected style's values. A file-level flag keeps a second window from opening while one
 * runs.
 */
#include "lighting/ui/MusicWnd.h"

#include "platform/Trace.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/TextResources.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace {

// Slider control names indexed by colour component; the index is also the position of the value
// within a style.
const char *const kSliders[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};

// Control names are numbered from 1, so style 0 maps to audio_select_tab1.
QString Tab(int style)
{
    return QStringLiteral("audio_select_tab%1").arg(style + 1);
}

QString NameEdit(int style)
{
    return QStringLiteral("audio_edit_name%1").arg(style + 1);
}

// Set while EditStyles runs, so a nested call returns false instead of opening another window.
bool g_open = false;

} // namespace

CMusicWnd::CMusicWnd(QWidget *parent) : CWindowBase(parent)
{
    setWindowTitle("MusicWnd");
    setObjectName("MusicWnd");
    setWindowFlag(Qt::Tool, true);
    Create(kLayout);
    for (const char *name : kSliders)
        if (auto *slider = FindControl<QSlider>(name))
            slider->setRange(0, AudioStyleSet::kMaxValue);
}

QString CMusicWnd::DefaultName(int style)
{
    return LookupText(QStringLiteral("music_style_name_%1").arg(style + 1));
}

void CMusicWnd::ApplyDpi(int dpi)
{
    // If the requested DPI is refused, the window falls back to 96 so the layout still gets a
    // usable scale.
    if (!SetDpi(dpi)) {
        Trace("SET_WND DPI SET ERROR");
        SetDpi(96);
    }
}

void CMusicWnd::SetStyles(const AudioStyleSet &styles)
{
    m_styles = styles;
    // Clamps the selection so that a stored index out of range cannot index past the style arrays;
    // with four styles, a stored 7 becomes 3.
    m_styles.selected = std::clamp(m_styles.selected, 0, AudioStyleSet::kStyles - 1);
    for (int i = 0; i < AudioStyleSet::kStyles; ++i) {
        const std::string &name = m_styles.names[std::size_t(i)];
        // An empty stored name shows the default name instead of a blank edit.
        ControlUtil::SetText(Root(), NameEdit(i),
                             name.empty() ? DefaultName(i) : QString::fromStdString(name));
    }
    ControlUtil::SelectOption(Root(), Tab(m_styles.selected), true, false);
    ShowStyle();
}

void CMusicWnd::ShowStyle()
{
    const auto &values = m_styles.values[std::size_t(m_styles.selected)];
    for (int c = 0; c < 3; ++c)
        if (auto *slider = FindControl<QSlider>(kSliders[c])) {
            // Blocks the slider's signals so that loading a value is not reported as a user
            // change.
            const QSignalBlocker quiet(slider);
            slider->setValue(values[std::size_t(c)]);
        }
}

void CMusicWnd::SliderChanged(int component, int value)
{
    // The style of the selected option (the first when none is).
    int style = 0;
    // The loop keeps the last tab that reports selected; if none does, style 0 receives the value.
    for (int i = 0; i < AudioStyleSet::kStyles; ++i)
        if (ControlUtil::IsOptionSelected(Root(), Tab(i)))
            style = i;
    // Values are clamped to 0..kMaxValue before they are narrowed to a byte.
    m_styles.values[std::size_t(style)][std::size_t(component)] =
        static_cast<std::uint8_t>(std::clamp(value, 0, AudioStyleSet::kMaxValue));
}

void CMusicWnd::NameLeft(int style)
{
    auto *edit = FindControl<QLineEdit>(NameEdit(style));
    if (edit == nullptr)
        return;
    // A blank or whitespace-only name is replaced by the default name, so no style is stored
    // without a name.
    if (edit->text().trimmed().isEmpty())
        edit->setText(DefaultName(style));
    m_styles.names[std::size_t(style)] = edit->text().toStdString();
}

void CMusicWnd::Notify(TNotifyUI &msg)
{
    // The base class handles the message first; then this window reacts to its own controls.
    CWindowBase::Notify(msg);
    const QString name = msg.SenderName();
    if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("okbtn"))
            Close(1);
        else if (name == QLatin1String("closebtn"))
            Close(0);
        else if (name == QLatin1String("maxbtn") || name == QLatin1String("restorebtn")) {
            // Maximise and restore swap which button is visible, so only the button for the other
            // state shows.
            const bool maximise = name == QLatin1String("maxbtn");
            maximise ? showMaximized() : showNormal();
            ControlUtil::SetVisible(Root(), "maxbtn", !maximise);
            ControlUtil::SetVisible(Root(), "restorebtn", maximise);
        }
        return;
    }
    for (int i = 0; i < AudioStyleSet::kStyles; ++i) {
        // Only a non-zero wParam on a tab's selectchanged switches the style; other changes are
        // ignored.
        if (msg.sType == QLatin1String("selectchanged") && name == Tab(i) && msg.wParam != 0) {
            m_styles.selected = i;
            ShowStyle();
        } else if ((msg.sType == QLatin1String("killfocus") ||
                    msg.sType == QLatin1String("return")) &&
                   name == NameEdit(i)) {
            NameLeft(i);
        }
    }
    // Slider values are applied both when the slider settles and while it is dragged, with wParam
    // carrying the value.
    if (msg.sType == QLatin1String("valuechanged") ||
        msg.sType == QLatin1String("movevaluechanged"))
        for (int c = 0; c < 3; ++c)
            if (name == QLatin1String(kSliders[c]))
                SliderChanged(c, int(msg.wParam));
}

bool CMusicWnd::EditStyles(QWidget *parent, int dpi, const CAudioStyleFile &file)
{
    if (g_open)
        return false;
    g_open = true;
    // The QPointer becomes null if the window is destroyed during exec, which the check after exec
    // tests before touching the window.
    QPointer<CMusicWnd> wnd = new CMusicWnd(parent);
    bool saved = false;
    // A window whose layout did not load has no root and is deleted without saving.
    if (wnd->Root() != nullptr) {
        wnd->ApplyDpi(dpi);
        wnd->SetStyles(file.Load());
        if (parent != nullptr) {
            const QRect area = parent->window()->frameGeometry();
            // Centres the dialog over the frame of the parent's top-level window.
            wnd->move(area.center() - wnd->rect().center());
        }
        const int result = wnd->exec();
        if (!wnd.isNull() && result == 1) {
            // Names being edited count as left.
            for (int i = 0; i < AudioStyleSet::kStyles; ++i)
                wnd->NameLeft(i);
            saved = file.Save(wnd->Styles());
        }
    }
    // Deleting a null pointer does nothing, so this line handles both a live window and one
    // already destroyed.
    delete wnd;
    g_open = false;
    return saved;
}
