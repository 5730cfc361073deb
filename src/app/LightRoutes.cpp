// Routes of the lighting panel, the colour swatches, the keyboard's key
// painting on the lighting page and the music window. A control of the wrong
// family, or a page without the panel, does nothing.
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/RouteContext.h"
#include "coordination/LightingCoordinator.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/ui/LightControlUI.h"
#include "lighting/ui/MusicWnd.h"
#include "ui/ControlUtil.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/SelectPanelUI.h"

namespace {

// kLightPage is the GetFunctionPage value at which key picks and rubber bands paint keys.
// kCustomColourEffect is the LightSelection selectItem the band also needs.
constexpr int kLightPage = 1;
constexpr int kCustomColourEffect = 20;

// Only type codes 1 and 9 count as keyboards for key painting.
bool IsKeyboard(const CIlvaneUSBDevice &device)
{
    return device.TypeCode() == 1 || device.TypeCode() == 9;
}

// The numbers of the keys ("key_" n) a rubber band marked.
std::vector<int> MarkedKeys(const QWidget *panel)
{
    std::vector<int> keys;
    // findChildren searches at any depth under panel. Each selected button whose name prefix
    // matches key_ in any letter case adds its number, so a selected Key_12 gives 12. Unselected
    // buttons and other prefixes are skipped.
    for (const CDeviceKeyButtonUI *button : panel->findChildren<CDeviceKeyButtonUI *>()) {
        const ControlUtil::SplitName split = ControlUtil::Split(button->objectName());
        if (button->IsSelected() && split.prefix.compare("key_", Qt::CaseInsensitive) == 0)
            keys.push_back(split.number);
    }
    return keys;
}

} // namespace

// Paints just the picked key, and only for a keyboard on the lighting page that has a lighting
// panel; PickKey hands picks made off the key page here.
void PaintPickedKey(CRouteContext &context, CIlvaneUSBDevice &device, int key)
{
    if (!IsKeyboard(device) || device.GetFunctionPage() != kLightPage)
        return;
    if (auto *panel = context.PanelOf<CLightControlUI>(&device))
        panel->PaintKeys({key});
}

void RegisterLightRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;
    // light wraps an action so it runs only when the call's device has a CLightControlUI. Unlike
    // the headset helper it takes any callable, so no function pointer conversion is needed.
    const auto light = [ctx](auto action) {
        return [ctx, action](RouteCall &call) {
            if (auto *panel = ctx->PanelOf<CLightControlUI>(call.device))
                action(*panel, call);
        };
    };
    using P = CLightControlUI;

    router.Add("itemselect", "light_combo_modeSelect",
               light([](P &p, RouteCall &) { p.EffectChosen(); }));
    router.Add("itemselect", "light_combo_ZZCCmodeSelect",
               light([](P &p, RouteCall &) { p.BoardModeChosen(); }));
    router.Add("itemselect", "light_combo_custommodeSelect",
               light([](P &p, RouteCall &) { p.CustomGroupChosen(); }));
    router.Add("valuechanged", "deng_light_slider",
               light([](P &p, RouteCall &) { p.BrightnessChosen(); }));
    router.Add("valuechanged", "deng_speed_slider",
               light([](P &p, RouteCall &) { p.SpeedChosen(); }));
    // Only the box being checked sets the direction: the left box passes 1 and the right box
    // passes 0.
    router.Add("selectchanged", "deng_FXL_check", light([](P &p, RouteCall &c) {
                   if (c.Checked())
                       p.DirectionChosen(1);
               }));
    router.Add("selectchanged", "deng_FXR_check", light([](P &p, RouteCall &c) {
                   if (c.Checked())
                       p.DirectionChosen(0);
               }));
    router.Add("selectchanged", "deng_7color_check",
               light([](P &p, RouteCall &c) { p.ColourCycleChosen(c.Checked()); }));
    const char *const edits[3] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
    const char *const audioEdits[3] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};
    // Each of the six colour edits gets two routes, on focus loss and on return, so either ends an
    // edit; i is the edit's index, 0 for R through 2 for B.
    for (int i = 0; i < 3; ++i)
        for (const char *type : {"killfocus", "return"}) {
            router.Add(type, edits[i], light([i](P &p, RouteCall &) { p.ColourEditLeft(i); }));
            router.Add(type, audioEdits[i], light([i](P &p, RouteCall &) { p.AudioEditLeft(i); }));
        }
    router.Add("colorchanged", "deng_Color_Pallet",
               light([](P &p, RouteCall &) { p.PaletteChanged(); }));
    router.AddPrefix("click", "color_option_",
                     light([](P &p, RouteCall &c) { p.QuickColourChosen(c.Number()); }));
    router.Add("click", "deng_colordp_btn",
               light([](P &p, RouteCall &) { p.ColourWindowChosen(); }));
    router.Add("click", "custom_bright_color_btn",
               light([](P &p, RouteCall &) { p.PaintModeChosen(true); }));
    router.Add("click", "custom_off_color_btn",
               light([](P &p, RouteCall &) { p.PaintModeChosen(false); }));
    // This route skips light, so it acts even when the page has no lighting panel.
    router.Add("click", "deng_same_mode", [ctx](RouteCall &call) {
        // Begins on the synchronised lighting's own thread.
        ctx->Window().Lighting().Sync().RequestBegin(call.device);
    });

    // Audio lighting (keyboard).
    router.Add("itemselect", "light_combo_audiomodeSelect",
               light([](P &p, RouteCall &) { p.AudioRecordChanged(); }));
    // The audio mode combo, this box and the close button all lead to AudioRecordChanged.
    router.Add("selectchanged", "deng_7audiocolor_check",
               light([](P &p, RouteCall &) { p.AudioRecordChanged(); }));
    router.Add("click", "Close_bkColor_btn",
               light([](P &p, RouteCall &) { p.AudioRecordChanged(); }));
    // Either colour kind box acts only when it becomes checked.
    for (const char *name : {"audio_BkColor_check", "audio_FgColor_check"})
        router.Add("selectchanged", name, light([](P &p, RouteCall &c) {
                       if (c.Checked())
                           p.AudioColourKindChosen();
                   }));
    router.Add("colorchanged", "deng_audioColor_Pallet",
               light([](P &p, RouteCall &) { p.AudioPaletteChanged(); }));
    router.AddPrefix("click", "audiocolor_option_",
                     light([](P &p, RouteCall &c) { p.AudioQuickColourChosen(c.Number()); }));
    router.Add("click", "deng_audiocolordp_btn",
               light([](P &p, RouteCall &) { p.AudioColourWindowChosen(); }));

    // The rubber band over the keyboard picture paints the keys it marked,
    // in the custom colour effect on the lighting page.
    const auto band = [ctx](RouteCall &call) {
        CIlvaneUSBDevice &device = *call.device;
        // The same handler serves two controls; a sender outside the device's own page is ignored.
        if (!ControlUtil::IsInside(ctx->PageOf(&device), call.msg.pSender))
            return;
        // Painting needs a keyboard on the lighting page with selectItem equal to 20; any other
        // effect leaves the band without effect.
        if (!IsKeyboard(device) || device.GetFunctionPage() != kLightPage ||
            device.LightSelection().selectItem != kCustomColourEffect)
            return;
        if (auto *panel = ctx->PanelOf<CLightControlUI>(&device))
            panel->PaintKeys(MarkedKeys(call.msg.pSender));
    };
    router.Add("click_select_end", "keyboard_device_key_light", band);
    router.Add("click_select_end", "device_select_panel", band);

    // kNoDevice registers the route without a device, and the handler uses only the main window
    // and its dpi.
    router.Add(
        "click", "music_setting_btn",
        [ctx](RouteCall &) { CMusicWnd::EditStyles(&ctx->Window(), ctx->Window().Dpi()); },
        CNotifyRouter::kNoDevice);
}
