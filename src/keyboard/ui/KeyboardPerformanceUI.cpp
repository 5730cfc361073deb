/*
 * Fills the keyboard performance panel from the device's system record and sends control changes
 * back to it. Refresh sets the three flag options, the repeat slider and its value label, the
 * repeat-delay and polling-rate option groups, the delay text and then the key tooltips.
 * ApplyOption stores repeat changes on the keyboard directly and routes every other change through
 * the host's device write, then updates the matching labels. Refresh, ShowKeyTooltips and
 * ApplyOption do nothing when the panel's device is not the keyboard type.
 */
#include "keyboard/ui/KeyboardPerformanceUI.h"

#include "keyboard/IlvaneKeyboardDevice.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/PanelHost.h"
#include "ui/TextResources.h"

#include <QLineEdit>
#include <QSlider>

namespace {

QString Name(const char *prefix, int n)
{
    // Builds control names from a prefix and an index, so Name("key_", 12) gives "key_12".
    return QString::fromLatin1(prefix) + QString::number(n);
}

int Option(int value)
{
    // Holds a stored option index to 0-3 so that a bad record still selects a control that exists;
    // 7 or -1 both become 0.
    return value >= 0 && value <= 3 ? value : 0;
}

} // namespace

CKeyboardPerformanceUI::CKeyboardPerformanceUI(QWidget *parent) : CDevicePanelUI(kLayout, parent) {}

void CKeyboardPerformanceUI::OnBuilt()
{
    // The slider's range bounds the repeat values it can show and send.
    if (auto *slider = Control<QSlider>("repeat_rate_slider"))
        slider->setRange(0, 31);
    if (auto *field = Control<QLineEdit>("repeat_input_richedit"))
        field->setPlaceholderText(LookupText("repeat_input_tip"));
}

CIlvaneKeyboardDevice *CKeyboardPerformanceUI::Keyboard() const
{
    // Null when there is no device or the device is of another type; callers test for this.
    return dynamic_cast<CIlvaneKeyboardDevice *>(Device());
}

void CKeyboardPerformanceUI::Refresh()
{
    const CIlvaneKeyboardDevice *keyboard = Keyboard();
    if (keyboard == nullptr)
        return;
    const KeyboardSystemRecord system = keyboard->SystemSettings();
    const auto check = [this](const char *name, int value) {
        if (auto *option = Control<COptionUI>(name))
            option->Selected(value != 0, false);
    };
    check("winlockflag_option", system.winFlag);
    check("wflag_option", system.wFlag);
    check("6flag_option", system.key6Flag);
    if (auto *slider = Control<QSlider>("repeat_rate_slider"))
        slider->setValue(system.repeat);
    // The label shows the stored value as it is, even where the slider clamps that value to 0-31.
    ControlUtil::SetText(Content(), "repeat_rate_value", QString::number(system.repeat));
    ControlUtil::SelectOption(Content(), Name("repeat_delay_check_", Option(system.repeatDelay)),
                              true, false);
    // The delay text uses the same clamped index as the option selected just above.
    ShowDelay(Option(system.repeatDelay));
    ControlUtil::SelectOption(Content(), Name("polling_rate_option_", Option(system.pollingRate)),
                              true, false);
    ShowKeyTooltips();
}

void CKeyboardPerformanceUI::ShowDelay(int option)
{
    ControlUtil::SetText(Content(), "repeat_delay_time_label1",
                         LookupText("Repeat_Delay_Time") +
                             QString::number(CIlvaneKeyboardDevice::RepeatDelayMs(option)) +
                             QStringLiteral("ms"));
}

void CKeyboardPerformanceUI::ShowKeyTooltips()
{
    const CIlvaneKeyboardDevice *keyboard = Keyboard();
    // The keys are on the page's picture.
    QWidget *page = PagePicture();
    if (keyboard == nullptr || page == nullptr)
        return;
    // Each tooltip is the translated title, a newline, the "Key_Set" text and the translated
    // assignment, set on the picture's "key_<position>" control.
    for (const KeyTooltip &tip : keyboard->KeyTooltips())
        ControlUtil::SetToolTip(page, Name("key_", tip.position),
                                LookupText(QString::fromStdString(tip.title)) + QLatin1Char('\n') +
                                    LookupText("Key_Set") +
                                    LookupText(QString::fromStdString(tip.assignment)));
}

void CKeyboardPerformanceUI::ApplyOption(const QString &name, int value)
{
    CIlvaneKeyboardDevice *keyboard = Keyboard();
    if (keyboard == nullptr || Host() == nullptr)
        return;
    const ControlUtil::SplitName split = ControlUtil::Split(name);
    // Delay controls are recognised by their name prefix, with the option index as the name's
    // number; the rate slider is recognised by its full name.
    const bool delay = split.prefix == QLatin1String("repeat_delay_check_");
    const bool rate = name == QLatin1String("repeat_rate_slider");
    if (delay || rate) {
        // Kept in the profile only: nothing goes to the keyboard.
        keyboard->ApplyOption(name.toStdString(), value);
    } else {
        // The lambda copies the control name and the value so the write can run later through the
        // host, away from this call.
        Host()->DeviceWrite(*keyboard, [keyboard, control = name.toStdString(), value] {
            return keyboard->ApplyOption(control, value);
        });
    }
    if (delay)
        ShowDelay(Option(split.number));
    if (rate)
        ControlUtil::SetText(Content(), "repeat_rate_value", QString::number(value));
}
