// The key pick on the device picture and the key and macro write with its
// editing state (the key set panel plugs in through IKeySetPanel).
#include "app/MainWnd.h"
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "macro/ui/KeySetControlUI.h"
#include "mouse/IlvaneMouseDevice.h"
#include "profile/JsonFileUtil.h"
#include "ui/DevicePanelUI.h"
#include "ui/KeySetPanel.h"

#include <memory>

namespace {

constexpr int kKeyPage = 2;

bool IsLeftButton(const KeyAssignment &a)
{
    return a.type == 0x10 && a.param1 == 0x01 && a.param2 == 0;
}

IKeySetPanel *KeySet(CRouteContext &context, const CIlvaneUSBDevice *device)
{
    for (CDevicePanelUI *panel : context.PanelsOf(device))
        if (auto *keys = dynamic_cast<IKeySetPanel *>(panel))
            return keys;
    return nullptr;
}

bool SetSelectedKey(CIlvaneUSBDevice &device, const KeyAssignment &assignment)
{
    const int key = device.SelectedKey();
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device))
        return mouse->SetKeyAssignment(key, assignment);
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
        return keyboard->SetKeyAssignment(key, assignment);
    return false;
}

// Picking key n on the device picture.
void PickKey(CRouteContext &context, CIlvaneUSBDevice &device, int n)
{
    if (device.GetFunctionPage() != kKeyPage) {
        PaintPickedKey(context, device, n);
        return;
    }
    if (CJsonFileUtil().readjsonFile(device.GetProfileName()).isNull())
        return;
    if (device.TypeCode() == 2 || device.TypeCode() == 6) {
        const std::vector<KeyListEntry> keys = KeyListOf(device);
        if (n >= 0 && n < int(keys.size()) && IsLeftButton(keys[std::size_t(n)].current)) {
            int others = 0;
            for (int i = 0; i < int(keys.size()); ++i)
                others += i != n && IsLeftButton(keys[std::size_t(i)].current) ? 1 : 0;
            if (others == 0) {
                context.ShowMessage("message_text_6");
                return;
            }
        }
    }
    device.SelectKey(n);
    if (IKeySetPanel *panel = KeySet(context, &device))
        panel->ShowSelectedKey();
}

bool IsKeyFamily(const CIlvaneUSBDevice &device)
{
    const int type = device.TypeCode();
    return type == 1 || type == 2 || type == 6 || type == 9;
}

void Apply(CRouteContext &context, CIlvaneUSBDevice &device)
{
    if (!IsKeyFamily(device))
        return;
    IKeySetPanel *panel = KeySet(context, &device);
    if (panel == nullptr)
        return;
    const std::optional<KeyAssignment> assignment = panel->GetAssignment();
    if (!assignment)
        return;
    SetSelectedKey(device, *assignment);
    context.SetEditState(CRouteContext::EditState::Pending);
}

// The user changed something on the panel: what is complete is stored, and
// the edit is pending either way (cancel shows the stored assignment again).
void ApplyEdit(CRouteContext &context, CIlvaneUSBDevice &device)
{
    if (!IsKeyFamily(device) || KeySet(context, &device) == nullptr)
        return;
    Apply(context, device);
    context.SetEditState(CRouteContext::EditState::Pending);
}

CKeySetControlUI *KeySetControl(CRouteContext &context, const CIlvaneUSBDevice *device)
{
    return context.PanelOf<CKeySetControlUI>(device);
}

// The write of the key set panel: macros first, then the key table. When the
// macros do not reach the device (it failed, or they do not fit), the keys
// that would play them go out with their default function, so the device
// never points at a macro it does not hold; the profile keeps every
// assignment and the user is told. On the device's worker; the outcome is
// shown when it is done.
void Write(CRouteContext &context, CIlvaneUSBDevice &device)
{
    struct Outcome
    {
        int macros = 0;
        bool withheld = false;
    };
    auto outcome = std::make_shared<Outcome>();
    CRouteContext *ctx = &context;
    CIlvaneUSBDevice *target = &device;
    context.DeviceWork(
        device,
        [target, outcome] {
            CIlvaneUSBDevice &device = *target;
            const std::vector<int> used = device.GetUsedMacros();
            outcome->macros = device.WriteMacros(used);
            const bool delivered = outcome->macros == 0;
            outcome->withheld = !delivered && !used.empty();
            if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
                keyboard->WriteKeyTableFor(keyboard->KeyList(), delivered);
            else if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device))
                mouse->WriteKeyTableFor(mouse->KeyList(), delivered);
            else
                device.WriteCurrentKeyTable();
            device.SaveProfile();
        },
        [ctx, outcome] {
            ctx->ShowMacroResult(outcome->macros, outcome->withheld);
            // Macros too long for the device can be shortened and written
            // again: the edit stays pending.
            const bool done = outcome->macros == 0 || outcome->macros == -1;
            ctx->SetEditState(done ? CRouteContext::EditState::Idle
                                   : CRouteContext::EditState::Pending);
        });
}

} // namespace

void RegisterKeyWriteRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;

    router.AddPrefix("click", "key_",
                     [ctx](RouteCall &call) { PickKey(*ctx, *call.device, call.Number()); });
    router.Add("click", "key_butt_keysave", [ctx](RouteCall &call) { Apply(*ctx, *call.device); });
    router.Add("click", "key_butt_keydefalut", [ctx](RouteCall &call) {
        if (IKeySetPanel *panel = KeySet(*ctx, call.device))
            panel->ShowDefault();
        ctx->SetEditState(CRouteContext::EditState::Pending);
    });
    router.Add("click", "key_butt_keycancel", [ctx](RouteCall &call) {
        if (IKeySetPanel *panel = KeySet(*ctx, call.device))
            panel->ShowCurrent();
        ctx->SetEditState(CRouteContext::EditState::Idle);
    });
    router.Add("click", "key_butt_prosave", [ctx](RouteCall &call) { Write(*ctx, *call.device); });

    // Leaving a key set parameter edit or choosing in a key set combo applies
    // the assignment.
    for (const char *name :
         {"keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit",
          "keyset_mouseswing_speed_edit", "keyset_mousewheel_num_edit",
          "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
          "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit", "keyset_macro_cycle_edit"})
        router.Add("killfocus", name, [ctx](RouteCall &call) { Apply(*ctx, *call.device); });
    for (const char *name :
         {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
          "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo",
          "keyset_macro_combo", "keyset_gunkey_combo", "keyset_combokey_combo"})
        router.Add("itemselect", name, [ctx](RouteCall &call) { ApplyEdit(*ctx, *call.device); });

    // The key set panel's own controls.
    router.Add("itemselect", "keyset_function_combo", [ctx](RouteCall &call) {
        if (CKeySetControlUI *panel = KeySetControl(*ctx, call.device))
            panel->SwitchPage();
        ApplyEdit(*ctx, *call.device);
    });
    router.Add("itemselect", "keyset_macro_over_combo", [ctx](RouteCall &call) {
        if (CKeySetControlUI *panel = KeySetControl(*ctx, call.device))
            panel->RepeatModeChanged();
        ApplyEdit(*ctx, *call.device);
    });
    router.AddPrefix("selectchanged", "key_ComBox_check_", [ctx](RouteCall &call) {
        if (CKeySetControlUI *panel = KeySetControl(*ctx, call.device))
            panel->ModifierBoxChanged(call.Number(), call.Checked());
        ApplyEdit(*ctx, *call.device);
    });
    // The key field captures while it has the focus; each captured key is applied.
    router.Add("setfocus", "keyset_keyboard_text_edit", [ctx](RouteCall &call) {
        if (CKeySetControlUI *panel = KeySetControl(*ctx, call.device))
            panel->StartCapture();
    });
    router.Add("killfocus", "keyset_keyboard_text_edit", [ctx](RouteCall &call) {
        if (CKeySetControlUI *panel = KeySetControl(*ctx, call.device))
            panel->StopCapture();
    });
    router.Add("textchanged", "keyset_keyboard_text_edit",
               [ctx](RouteCall &call) { ApplyEdit(*ctx, *call.device); });
    // No capture outlives the device's page.
    QObject::connect(&context.Window(), &CMainWnd::SelectedEntryHidden, &context.Window(),
                     [ctx](CIlvaneUSBDevice *device) {
                         if (CKeySetControlUI *panel = KeySetControl(*ctx, device))
                             panel->StopCapture();
                     });
}
