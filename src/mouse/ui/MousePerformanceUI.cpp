/*
 * Drives the DPI stage controls, report-rate options and key tooltips of the mouse performance
 * page. Refresh takes a MousePageView from the device object and sets each stage's check, slider,
 * edit, colour button and select check, then the report-rate option and tooltips. The input
 * handlers copy the device's stage list, change the copy, store it with SetDpiStages and have the
 * host write the settings. StoreSliders is the common path that takes every slider's value as both
 * x and y. The handlers do nothing when the panel's device is not a CIlvaneMouseDevice.
 */
#include "mouse/ui/MousePerformanceUI.h"

#include "mouse/IlvaneMouseDevice.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/PanelHost.h"
#include "ui/TextResources.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace {

// For example, Name("DPI_slider_", 2) gives "DPI_slider_2".
QString Name(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// Plain text wins. Otherwise each name key is looked up and the texts are joined with '+', so two
// keys give "A+B".
QString Caption(const KeyInfoText &text)
{
    if (!text.plainText.empty())
        return QString::fromStdString(text.plainText);
    QStringList parts;
    for (const std::string &key : text.nameKeys)
        parts << LookupText(QString::fromStdString(key));
    return parts.join(QLatin1Char('+'));
}

} // namespace

CMousePerformanceUI::CMousePerformanceUI(QWidget *parent) : CDevicePanelUI(kLayout, parent) {}

CIlvaneMouseDevice *CMousePerformanceUI::Mouse() const
{
    // dynamic_cast yields null for any other device type, and every caller checks for that.
    return dynamic_cast<CIlvaneMouseDevice *>(Device());
}

int CMousePerformanceUI::LowestDpi() const
{
    const CIlvaneMouseDevice *mouse = Mouse();
    // The lowest DPI is the one for slider position 0, or 0 with no mouse.
    return mouse != nullptr ? mouse->DeviceInfo().PositionToDpi(0) : 0;
}

int CMousePerformanceUI::HighestDpi() const
{
    const CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return 0;
    const MouseInfo info = mouse->DeviceInfo();
    return info.PositionToDpi(info.highestPosition);
}

void CMousePerformanceUI::Refresh()
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    const MousePageView view = mouse->PageView();
    for (int i = 0; i < kStages; ++i) {
        const MouseDpiStageView &stage = view.stages[std::size_t(i)];
        // Stages at or past stageCount show unchecked, with a disabled slider and an empty edit.
        const bool present = i < view.stageCount;
        if (auto *check = Control<COptionUI>(Name("DPI_enable_check_", i)))
            check->Selected(present && stage.enabled, false);
        if (auto *slider = Control<QSlider>(Name("DPI_slider_", i))) {
            // The range is widened to the stage's position when that exceeds maxPosition, so
            // QSlider does not clamp the value shown.
            slider->setRange(0, std::max(view.maxPosition, stage.position));
            slider->setValue(stage.position);
            slider->setEnabled(present);
        }
        if (auto *edit = Control<QLineEdit>(Name("DPI_edit_", i)))
            edit->setText(present ? QString::number(stage.dpi) : QString());
        if (auto *colour = Control<QPushButton>(Name("DPI_color_option_", i))) {
            // fromRgb reads the 0xAARRGGBB layout that MouseDpiStageView.colour uses.
            const QColor rgb = QColor::fromRgb(stage.colour);
            colour->setStyleSheet(QStringLiteral("background-color: %1;").arg(rgb.name()));
            colour->setProperty("stageColour", rgb.name());
        }
        if (auto *select = Control<COptionUI>(Name("DPI_select_check_", i)))
            select->Selected(i == view.activeStage, false);
    }
    // The option is found by name, for example "polling_rate_option_2" for option 2.
    ControlUtil::SelectOption(Content(), Name("polling_rate_option_", view.reportRateOption), true,
                              false);
    ShowKeyTooltips();
}

void CMousePerformanceUI::ShowKeyTooltips()
{
    CIlvaneMouseDevice *mouse = Mouse();
    // The keys are on the page's picture.
    QWidget *page = PagePicture();
    // Without the page picture there is nowhere to put the tooltips.
    if (mouse == nullptr || page == nullptr)
        return;
    for (const KeyInfoRow &row : mouse->PageView().keyInfo) {
        const QString title = LookupText(QString::fromStdString(row.titleKey));
        // Each key's tooltip shows the title on the first line and the assignment caption below
        // it.
        ControlUtil::SetToolTip(page, Name("key_", row.position),
                                title + QLatin1Char('\n') + Caption(row.text));
    }
}

void CMousePerformanceUI::StoreAndWrite(const std::vector<DpiStageRecord> &stages)
{
    CIlvaneMouseDevice *mouse = Mouse();
    // Without a host nothing is stored either, so the device and the mouse stay in step.
    if (mouse == nullptr || Host() == nullptr)
        return;
    mouse->SetDpiStages(stages);
    Host()->WriteSettings(*mouse);
}

void CMousePerformanceUI::EnableStage(int stage, bool enabled)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    std::vector<DpiStageRecord> stages = mouse->DpiStages();
    // A stage index outside the profile's list is ignored.
    if (stage < 0 || stage >= int(stages.size()))
        return;
    stages[std::size_t(stage)].enabled = enabled ? 1 : 0;
    StoreAndWrite(stages);
}

void CMousePerformanceUI::StoreSliders()
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    std::vector<DpiStageRecord> stages = mouse->DpiStages();
    // Every call stores and writes all existing stages, up to five, even when only one slider
    // moved.
    for (int i = 0; i < kStages && i < int(stages.size()); ++i)
        if (const auto *slider = Control<QSlider>(Name("DPI_slider_", i))) {
            DpiStageRecord &s = stages[std::size_t(i)];
            s.x = static_cast<std::uint16_t>(slider->value());
            // y always follows x; separate axes are never set from this page.
            s.y = s.x;
        }
    StoreAndWrite(stages);
}

void CMousePerformanceUI::SelectStage(int stage)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr || stage < 0 || stage >= kStages)
        return;
    // StoreSliders follows, so selecting a stage always ends in a write.
    mouse->SetActiveStage(stage);
    StoreSliders();
}

void CMousePerformanceUI::SliderSettled(int stage)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    // The edit is updated from the slider's final position before storing.
    if (const auto *slider = Control<QSlider>(Name("DPI_slider_", stage)))
        SliderMoving(stage, slider->value());
    StoreSliders();
}

void CMousePerformanceUI::SliderMoving(int stage, int position)
{
    const CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr)
        return;
    if (auto *edit = Control<QLineEdit>(Name("DPI_edit_", stage)))
        edit->setText(QString::number(mouse->DeviceInfo().PositionToDpi(position)));
}

void CMousePerformanceUI::EditDone(int stage)
{
    CIlvaneMouseDevice *mouse = Mouse();
    auto *edit = Control<QLineEdit>(Name("DPI_edit_", stage));
    auto *slider = Control<QSlider>(Name("DPI_slider_", stage));
    if (mouse == nullptr || edit == nullptr || slider == nullptr)
        return;
    const MouseInfo info = mouse->DeviceInfo();
    bool number = false;
    // Text that is not a number counts as 0 and is then clamped up to LowestDpi. Reading it as
    // long long lets a huge number clamp instead of overflowing int.
    const long long typed = edit->text().trimmed().toLongLong(&number);
    const int dpi = int(std::clamp<long long>(number ? typed : 0, LowestDpi(), HighestDpi()));
    // The value makes a round trip from DPI to position and back, so the edit shows the DPI the
    // slider position actually gives.
    const int position = info.DpiToPosition(dpi);
    slider->setValue(position);
    edit->setText(QString::number(info.PositionToDpi(position)));
    // Leaving the edit with the stored value in it (focus moving to a
    // message, say) is no change.
    const std::vector<DpiStageRecord> stages = mouse->DpiStages();
    // If the stored x already equals the position, nothing is written.
    if (stage < int(stages.size()) && stages[std::size_t(stage)].x == position)
        return;
    StoreSliders();
}

void CMousePerformanceUI::ChooseStageColour(int stage)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr || Host() == nullptr)
        return;
    std::vector<DpiStageRecord> stages = mouse->DpiStages();
    if (stage < 0 || stage >= int(stages.size()))
        return;
    DpiStageRecord &s = stages[std::size_t(stage)];
    const std::optional<QColor> colour = Host()->ChooseColour(QColor(s.red, s.green, s.blue));
    // If no colour is chosen, the stage stays unchanged and nothing is written.
    if (!colour)
        return;
    s.red = static_cast<std::uint8_t>(colour->red());
    s.green = static_cast<std::uint8_t>(colour->green());
    s.blue = static_cast<std::uint8_t>(colour->blue());
    StoreAndWrite(stages);
    ShowValues();
}

void CMousePerformanceUI::SelectReportRate(int option)
{
    CIlvaneMouseDevice *mouse = Mouse();
    if (mouse == nullptr || Host() == nullptr)
        return;
    MouseSystemRecord system = mouse->SystemSettings();
    // An option outside 0 to kReportRates - 1 is stored as 0.
    system.reportRate =
        static_cast<std::uint16_t>(option >= 0 && option < kReportRates ? option : 0);
    mouse->SetSystemSettings(system);
    Host()->WriteSettings(*mouse);
}
