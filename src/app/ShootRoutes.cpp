// Routes of the shooting-assist panel of the mouse page.
#include "app/RouteContext.h"
#include "assist/ui/ShootControlUI.h"
#include "family/IlvaneUSBDevice.h"

namespace {

// The shooting panel only exists for type codes 2 and 6; for no device or any other type this is
// null and the route does nothing.
CShootControlUI *Panel(CRouteContext &context, CIlvaneUSBDevice *device)
{
    if (device == nullptr || (device->TypeCode() != 2 && device->TypeCode() != 6))
        return nullptr;
    return context.PanelOf<CShootControlUI>(device);
}

} // namespace

void RegisterShootRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;
    // Wraps an action so it runs only when Panel finds a panel, handing it the context, the panel
    // and the call.
    const auto shoot = [ctx](auto action) {
        return [ctx, action](RouteCall &call) {
            if (CShootControlUI *panel = Panel(*ctx, call.device))
                action(*ctx, *panel, call);
        };
    };
    using Ui = CShootControlUI;

    // Only the option that became checked picks the gun by its suffix number; an unchecked
    // notification is ignored.
    router.AddPrefix("selectchanged", "shoot_gun_op_",
                     shoot([](CRouteContext &, Ui &p, RouteCall &c) {
                         if (c.Checked())
                             p.SelectGun(c.Number());
                     }));
    // Same rule for the bullet options: the checked one's suffix number selects the bullet.
    router.AddPrefix("selectchanged", "bullet_op_", shoot([](CRouteContext &, Ui &p, RouteCall &c) {
                         if (c.Checked())
                             p.SelectBullet(c.Number());
                     }));
    // A change of either axis check box calls DirectionChanged.
    for (const char *name : {"bullet_x_check", "bullet_y_check"})
        router.Add("selectchanged", name,
                   shoot([](CRouteContext &, Ui &p, RouteCall &) { p.DirectionChanged(); }));
    // Leaving any of these three edits and pressing return in it both save the bullet, so a typed
    // value is kept either way.
    for (const char *name : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"}) {
        router.Add("killfocus", name,
                   shoot([](CRouteContext &, Ui &p, RouteCall &) { p.SaveBullet(); }));
        router.Add("return", name,
                   shoot([](CRouteContext &, Ui &p, RouteCall &) { p.SaveBullet(); }));
    }
    router.Add("click", "bullet_selected_prev",
               shoot([](CRouteContext &, Ui &p, RouteCall &) { p.SelectPreviousBullet(); }));
    router.Add("click", "bullet_selected_next",
               shoot([](CRouteContext &, Ui &p, RouteCall &) { p.SelectNextBullet(); }));
    router.Add("click", "shootdate_save_btn",
               shoot([](CRouteContext &, Ui &p, RouteCall &) { p.SendPatterns(); }));
    router.Add("click", "shootdate_reset_btn",
               shoot([](CRouteContext &, Ui &p, RouteCall &) { p.ResetGun(); }));
    // The dialog's result goes to the panel without a check here; import and export use the same
    // filter.
    router.Add("click", "shootdate_import_btn", shoot([](CRouteContext &c, Ui &p, RouteCall &) {
                   p.ImportGun(c.ChooseOpenFile(Ui::kFilter));
               }));
    router.Add("click", "shootdate_export_btn", shoot([](CRouteContext &c, Ui &p, RouteCall &) {
                   p.ExportGun(c.ChooseSaveFile(Ui::kFilter));
               }));
}
