// Routes of the headset's voice, voice effect and virtual surround panels.
// They act only when the headset is the selected device; a page without the
// panel does nothing.
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "headset/ui/MagicControlUI.h"
#include "headset/ui/VirtualSurroundUI.h"
#include "headset/ui/Voice6533ControlUI.h"

void RegisterHeadsetRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;

    // The handler of a panel of type T on the selected headset's page.
    const auto on = [ctx]<class T>(void (*action)(T &, RouteCall &)) {
        // Each handler checks at dispatch, not at registration: if the device is not a headset or
        // the page has no panel of type T, the route does nothing.
        return [ctx, action](RouteCall &call) {
            if (call.device->TypeCode() != kTypeHeadset)
                return;
            if (T *panel = ctx->PanelOf<T>(call.device))
                action(*panel, call);
        };
    };
    using Voice = CVoice6533ControlUI;
    using Magic = CMagicControlUI;

    // The unary plus turns each captureless lambda into a plain function pointer, so on can deduce
    // T from the pointer's first parameter; a lambda passed as is would not deduce.
    router.AddPrefix("selectchanged", "6533_eq_option_", on(+[](Voice &p, RouteCall &c) {
                         // Only a notification that leaves the option checked picks a curve; an
                         // unchecking notification is ignored.
                         if (c.Checked())
                             p.CurveChosen(c.Number());
                     }));
    router.AddPrefix("valuechanged", "6533_eq_hz_slider_",
                     on(+[](Voice &p, RouteCall &c) { p.BandSettled(c.Number()); }));
    router.Add("selectchanged", "6533_MicIn_option",
               on(+[](Voice &p, RouteCall &c) { p.MicOptionChanged(c.Checked()); }));
    router.Add("selectchanged", "6533_MicMoniter_option",
               on(+[](Voice &p, RouteCall &c) { p.MonitorOptionChanged(c.Checked()); }));
    router.Add("valuechanged", "6533_MicIn_slider",
               on(+[](Voice &p, RouteCall &) { p.MicLevelSettled(); }));
    router.Add("valuechanged", "6533_MicMoniter_slider",
               on(+[](Voice &p, RouteCall &) { p.MonitorLevelSettled(); }));
    // The combo's item index arrives in the message's wParam and is passed on as an int.
    router.Add("itemselect", "custom_eq_name_combo",
               on(+[](Voice &p, RouteCall &c) { p.CustomChosen(int(c.msg.wParam)); }));
    router.Add("click", "hs_EQ_btn_save", on(+[](Voice &p, RouteCall &) { p.SaveClicked(); }));
    router.Add("click", "hs_EQ_btn_delete", on(+[](Voice &p, RouteCall &) { p.DeleteClicked(); }));

    router.Add("selectchanged", "magic_enable_option",
               on(+[](Magic &p, RouteCall &c) { p.EnableChanged(c.Checked()); }));
    // Same pattern as the equaliser options: only the option becoming checked chooses the effect
    // numbered by c.Number().
    router.AddPrefix("selectchanged", "magic_option_", on(+[](Magic &p, RouteCall &c) {
                         if (c.Checked())
                             p.EffectChosen(c.Number());
                     }));

    // CVirtualSurroundUI is named directly, and T is deduced from it as for Voice and Magic.
    router.Add("selectchanged", "virtual_surround_option",
               on(+[](CVirtualSurroundUI &p, RouteCall &c) { p.SurroundChanged(c.Checked()); }));
}
