/*
 * Binds the pointer panel's three sliders and two checks to the mouse's system record. Refresh
 * copies the record into the controls; SliderSettled and CheckChanged each read the whole record
 * from the mouse, change the field their control stands for, and hand the whole record back
 * through SetSystemSettings. The kSliders table drives every slider path: it pairs each slider
 * with its value label, the record field it edits and its range. ShowValues runs after every
 * change, so the labels and the scroll slider's enabled state follow the controls.
 */
#include "mouse/ui/MousePointerUI.h"

#include "mouse/IlvaneMouseDevice.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"

#include <QSlider>

namespace {

// One slider of the panel: its control name, the label showing its value, the member of
// MouseSystemRecord it edits, and the range OnBuilt gives it.
struct SliderField
{
    const char *slider;
    const char *label;
    std::uint16_t MouseSystemRecord::*field;
    int lowest;
    int highest;
};

// The two speeds range over 1 to 20 and double-click time over 200 to 900. QSlider clamps setValue
// to its range, so a stored value outside these bounds is shown at the nearest end.
const SliderField kSliders[] = {
    {"pointer_speed_slider", "pointer_speed_value", &MouseSystemRecord::mouseSpeed, 1, 20},
    {"scroll_speed_slider", "scroll_speed_value", &MouseSystemRecord::wheelScrollLines, 1, 20},
    {"double_click_slider", "double_click_value", &MouseSystemRecord::doubleClickTime, 200, 900},
};

} // namespace

CMousePointerUI::CMousePointerUI(QWidget *parent) : CDevicePanelUI(kLayout, parent) {}

void CMousePointerUI::OnBuilt()
{
    for (const SliderField &f : kSliders)
        if (auto *slider = Control<QSlider>(f.slider))
            slider->setRange(f.lowest, f.highest);
}

CIlvaneMouseDevice *CMousePointerUI::Mouse() const
{
    return dynamic_cast<CIlvaneMouseDevice *>(Device());
}

void CMousePointerUI::Refresh()
{
    const CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    const MouseSystemRecord system = mouse->SystemSettings();
    for (const SliderField &f : kSliders)
        if (auto *slider = Control<QSlider>(f.slider))
            slider->setValue(system.*f.field);
    if (auto *check = Control<COptionUI>("pointer_precision_check"))
        check->Selected(system.pointerPrecision != 0, false);
    if (auto *check = Control<COptionUI>("scrolls_page_check"))
        check->Selected(system.scrollPage != 0, false);
    ShowValues();
}

void CMousePointerUI::ShowValues()
{
    for (const SliderField &f : kSliders)
        if (const auto *slider = Control<QSlider>(f.slider))
            ControlUtil::SetText(Content(), f.label, QString::number(slider->value()));
    // Scrolling by page makes the lines per notch meaningless.
    if (auto *check = Control<COptionUI>("scrolls_page_check"))
        ControlUtil::SetEnabled(Content(), "scroll_speed_slider", !check->IsSelected());
}

void CMousePointerUI::SliderSettled(const QString &name)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    // The whole record is read first, so fields owned by other controls keep their stored values
    // when it is written back. A name that matches no slider still sends the record back
    // unchanged.
    MouseSystemRecord system = mouse->SystemSettings();
    for (const SliderField &f : kSliders)
        if (name.compare(QLatin1String(f.slider), Qt::CaseInsensitive) == 0)
            if (const auto *slider = Control<QSlider>(f.slider))
                system.*f.field = static_cast<std::uint16_t>(slider->value());
    mouse->SetSystemSettings(system);
    ShowValues();
}

void CMousePointerUI::CheckChanged(const QString &name, bool checked)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    MouseSystemRecord system = mouse->SystemSettings();
    // Any name other than the precision check is taken as the scroll-page check.
    if (name.compare(QLatin1String("pointer_precision_check"), Qt::CaseInsensitive) == 0) {
        system.pointerPrecision = checked ? 1 : 0;
    } else {
        // Scrolling by page is stored together with the scroll speed.
        system.scrollPage = checked ? 1 : 0;
        if (const auto *slider = Control<QSlider>("scroll_speed_slider"))
            system.wheelScrollLines = static_cast<std::uint16_t>(slider->value());
    }
    mouse->SetSystemSettings(system);
    ShowValues();
}
