// Routes of the performance and pointer panels of the mouse and keyboard.
// A control of the wrong family, or a page without the panel, does nothing.
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/ui/KeyboardPerformanceUI.h"
#include "mouse/ui/MousePerformanceUI.h"
#include "mouse/ui/MousePointerUI.h"
#include "ui/ControlUtil.h"

#include <QAbstractSlider>

namespace {

// Accepts type codes 2 and 6 only. IsKeyboard below accepts 1 and 9, so no code passes both tests.
bool IsMouse(const CIlvaneUSBDevice &device)
{
    return device.TypeCode() == 2 || device.TypeCode() == 6;
}
bool IsKeyboard(const CIlvaneUSBDevice &device)
{
    return device.TypeCode() == 1 || device.TypeCode() == 9;
}

} // namespace

// Every route looks up its panel on the selected device's page at the moment the notification
// arrives. When PanelOf returns null, because the page has no such panel, the notification is
// dropped.
void RegisterPerformanceRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;

    // The mouse panels, found on the selected mouse's page.
    const auto mouse = [ctx](auto action) {
        // Wraps an action so that it runs only for a mouse whose page holds a performance panel.
        // pointer and keyboard below follow the same pattern for their own panel types.
        return [ctx, action](RouteCall &call) {
            if (!IsMouse(*call.device))
                return;
            if (auto *panel = ctx->PanelOf<CMousePerformanceUI>(call.device))
                action(*panel, call);
        };
    };
    const auto pointer = [ctx](auto action) {
        return [ctx, action](RouteCall &call) {
            if (!IsMouse(*call.device))
                return;
            if (auto *panel = ctx->PanelOf<CMousePointerUI>(call.device))
                action(*panel, call);
        };
    };
    const auto keyboard = [ctx](auto action) {
        return [ctx, action](RouteCall &call) {
            if (!IsKeyboard(*call.device))
                return;
            if (auto *panel = ctx->PanelOf<CKeyboardPerformanceUI>(call.device))
                action(*panel, call);
        };
    };

    // The control's number (c.Number()) picks the stage. Checking or unchecking the box enables or
    // disables that stage.
    router.AddPrefix("selectchanged", "DPI_enable_check_",
                     mouse([](CMousePerformanceUI &p, RouteCall &c) {
                         p.EnableStage(c.Number(), c.Checked());
                     }));
    // Only the box being checked selects a stage. The box that is unchecked in the same change is
    // ignored.
    router.AddPrefix("selectchanged", "DPI_select_check_",
                     mouse([](CMousePerformanceUI &p, RouteCall &c) {
                         if (c.Checked())
                             p.SelectStage(c.Number());
                     }));
    // valuechanged reports the final value, while movevaluechanged fires during a drag and carries
    // the current value in wParam.
    router.AddPrefix("valuechanged", "DPI_slider_", mouse([](CMousePerformanceUI &p, RouteCall &c) {
                         p.SliderSettled(c.Number());
                     }));
    router.AddPrefix("movevaluechanged", "DPI_slider_",
                     mouse([](CMousePerformanceUI &p, RouteCall &c) {
                         p.SliderMoving(c.Number(), int(c.msg.wParam));
                     }));
    // Leaving the box and pressing Return both finish the edit, so either one commits the typed
    // value.
    router.AddPrefix("killfocus", "DPI_edit_",
                     mouse([](CMousePerformanceUI &p, RouteCall &c) { p.EditDone(c.Number()); }));
    router.AddPrefix("return", "DPI_edit_",
                     mouse([](CMousePerformanceUI &p, RouteCall &c) { p.EditDone(c.Number()); }));
    router.AddPrefix("click", "DPI_color_option_", mouse([](CMousePerformanceUI &p, RouteCall &c) {
                         p.ChooseStageColour(c.Number());
                     }));

    // The report rate of the mouse, the polling rate of the keyboard.
    router.AddPrefix("selectchanged", "polling_rate_option_", [ctx](RouteCall &call) {
        // The same option names serve both families. Which panel receives the choice depends on
        // the device's type code. The keyboard gets the control name as well as the number.
        if (!call.Checked())
            return;
        if (IsMouse(*call.device)) {
            if (auto *panel = ctx->PanelOf<CMousePerformanceUI>(call.device))
                panel->SelectReportRate(call.Number());
        } else if (IsKeyboard(*call.device)) {
            if (auto *panel = ctx->PanelOf<CKeyboardPerformanceUI>(call.device))
                panel->ApplyOption(call.name, call.Number());
        }
    });

    for (const char *name : {"pointer_speed_slider", "scroll_speed_slider", "double_click_slider"})
        router.Add("valuechanged", name,
                   pointer([](CMousePointerUI &p, RouteCall &c) { p.SliderSettled(c.name); }));
    for (const char *name : {"pointer_precision_check", "scrolls_page_check"})
        router.Add("selectchanged", name, pointer([](CMousePointerUI &p, RouteCall &c) {
                       p.CheckChanged(c.name, c.Checked());
                   }));
    // Switches the settings tabs to the chosen index. If no tab with that number exists, the first
    // tab is shown instead.
    router.AddPrefix("selectchanged", "mouse_device_seting_option_", [ctx](RouteCall &call) {
        if (!IsMouse(*call.device) || !call.Checked())
            return;
        if (auto *panel = ctx->PanelOf<CMousePerformanceUI>(call.device))
            if (QWidget *page = panel->PageRoot())
                if (!ControlUtil::SelectTab(page, "mouse_device_seting_layout", call.Number()))
                    ControlUtil::SelectTab(page, "mouse_device_seting_layout", 0);
    });

    for (const char *name : {"winlockflag_option", "wflag_option", "6flag_option"})
        router.Add("selectchanged", name, keyboard([](CKeyboardPerformanceUI &p, RouteCall &c) {
                       // Checked maps to 1 and unchecked to 0.
                       p.ApplyOption(c.name, c.Checked() ? 1 : 0);
                   }));
    // As with the stage selection, only the box that becomes checked applies its number as the
    // repeat delay.
    router.AddPrefix("selectchanged", "repeat_delay_check_",
                     keyboard([](CKeyboardPerformanceUI &p, RouteCall &c) {
                         if (c.Checked())
                             p.ApplyOption(c.name, c.Number());
                     }));
    router.Add("valuechanged", "repeat_rate_slider",
               keyboard([](CKeyboardPerformanceUI &p, RouteCall &c) {
                   // When the sender is a slider, the value is read from it. Otherwise the value
                   // travels in wParam.
                   const auto *slider = qobject_cast<QAbstractSlider *>(c.msg.pSender);
                   p.ApplyOption(c.name, slider != nullptr ? slider->value() : int(c.msg.wParam));
               }));
}
