// The profile strip's routes: the function tabs, the profile menu and its
// operations, and the selection in the profile combo.
#include "app/DevicePageUI.h"
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "profile/JsonFileUtil.h"
#include "profile/ProfileFamilyCheck.h"
#include "profile/ProfileStore.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/ControlUtil.h"
#include "ui/TextResources.h"

namespace {

constexpr const char *kProfileFilter = "Profile Files(*.json)";

// Tab i selects function page i + 1, so these eight names map to pages 1 to 8 in order.
const char *const kFunctionTabs[] = {"deng_Op_tab",   "key_Op_tab",       "macro_Op_tab",
                                     "system_Op_tab", "cursor_Op_tab",    "6533_voice_Op_tab",
                                     "magic_Op_tab",  "Virtual7.1_Op_tab"};

// After a reset the key set panel's body is hidden (no key is being edited).
void HideKeySetBody(CRouteContext &context, CIlvaneUSBDevice &device)
{
    if (CDevicePageUI *page = context.PageOf(&device))
        ControlUtil::SetVisible(page, "keyset_layout", false);
}

// The checks run in order: a profile is selected, a file is chosen, the file parses with a name
// and an id, it fits this device's family, and there is room for another profile. Each check that
// fails ends the import, and all but the first two show their own message.
void Import(CRouteContext &context, CIlvaneUSBDevice &device, CDeviceProfileUI &strip)
{
    if (strip.GetSelectedIndex() == -1)
        return;
    const QString chosen = context.ChooseOpenFile(QString::fromLatin1(kProfileFilter));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = chosen.toStdString();
    // A file that cannot be read fails the isObject check and is refused like malformed content.
    const Json::Value content = CJsonFileUtil().readjsonFile(file);
    if (!content.isObject() || !content["profilename"].isString() ||
        !content["profileUUID"].isString()) {
        context.ShowMessage("profile_import_refused_text");
        return;
    }
    if (!profilefamily::FileMatches(file, device.DefaultDataFile())) {
        context.ShowMessage("profile_import_family_text");
        return;
    }
    if (strip.AtLimit()) {
        context.ShowMessage("profile_limit_text");
        return;
    }
    // A non-empty return from ImportProfile means the store refused the file.
    if (!strip.ImportProfile(file).empty())
        context.ShowMessage("profile_import_refused_text");
}

void Rename(CRouteContext &context, CDeviceProfileUI &strip)
{
    const QString name = strip.GetNameText();
    if (name.isEmpty())
        return;
    // The two rename failures with messages are a name already in use and a blank name. Any other
    // result is silent.
    const int result = strip.RenameProfile(name);
    if (result == CProfileStore::kRenameNameUsed)
        context.ShowMessage("message_text_5");
    else if (result == CProfileStore::kRenameBlank)
        context.ShowMessage("message_text_25");
}

void Reset(CRouteContext &context, CIlvaneUSBDevice &device, CDeviceProfileUI &strip)
{
    // Anything other than 1, such as a cancel, leaves the profile untouched.
    if (context.ShowMessage("message_text_22", true) != 1)
        return;
    // The profile is reset before the device reloads it, so the device and page pick up the reset
    // values. Settings are queued before keys.
    strip.ResetProfile();
    device.LoadProfile();
    device.RefreshPage();
    context.WriteSettings(device);
    if (device.TypeCode() == 1 || device.TypeCode() == 9)
        HideKeySetBody(context, device);
    context.WriteKeys(device);
    HideKeySetBody(context, device);
    context.SetEditState(CRouteContext::EditState::Idle);
    context.RefreshPanels(&device);
}

} // namespace

void RegisterProfileRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;

    for (int i = 0; i < 8; ++i) {
        const int page = i + 1;
        // The device switches its function page first, then the strip's tab follows. An unchecked
        // tab does nothing.
        router.Add("selectchanged", kFunctionTabs[i], [ctx, page](RouteCall &call) {
            if (!call.Checked())
                return;
            call.device->SelectFunctionPage(page);
            if (CDeviceProfileUI *strip = ctx->StripOf(call.device))
                strip->SelectTab(page);
        });
    }

    // The strip's operations act on the strip of the selected device.
    const auto withStrip = [ctx](auto action) {
        // With no strip on the selected device's page, every strip operation does nothing.
        return [ctx, action](RouteCall &call) {
            if (CDeviceProfileUI *strip = ctx->StripOf(call.device))
                action(*call.device, *strip);
        };
    };
    router.Add("click", "profile_fun_spread_btn",
               withStrip([](CIlvaneUSBDevice &, CDeviceProfileUI &strip) {
                   // Toggles the menu: shown becomes hidden and hidden becomes shown.
                   strip.ShowProfileMenu(!strip.IsProfileMenuShown());
               }));
    // Adding and copying are both refused at the profile limit, with the same message as an
    // import.
    router.Add("click", "device_add_btn",
               withStrip([ctx](CIlvaneUSBDevice &, CDeviceProfileUI &strip) {
                   if (strip.AtLimit())
                       ctx->ShowMessage("profile_limit_text");
                   else
                       strip.NewProfile();
               }));
    router.Add("click", "device_copy_btn",
               withStrip([ctx](CIlvaneUSBDevice &, CDeviceProfileUI &strip) {
                   if (strip.AtLimit())
                       ctx->ShowMessage("profile_limit_text");
                   else
                       strip.CopyProfile();
               }));
    router.Add("click", "device_sub_btn",
               withStrip([ctx](CIlvaneUSBDevice &device, CDeviceProfileUI &strip) {
                   // The device takes the profile that is selected afterwards:
                   // it must not keep running (and saving) the deleted one.
                   if (strip.DeleteProfile())
                       ctx->ActivateProfile(device);
               }));
    router.Add(
        "click", "device_profile_edit_save_btn",
        withStrip([ctx](CIlvaneUSBDevice &, CDeviceProfileUI &strip) { Rename(*ctx, strip); }));
    router.Add("click", "device_import_btn",
               withStrip([ctx](CIlvaneUSBDevice &device, CDeviceProfileUI &strip) {
                   Import(*ctx, device, strip);
               }));
    router.Add("click", "device_export_btn",
               withStrip([ctx](CIlvaneUSBDevice &, CDeviceProfileUI &strip) {
                   // Export needs a selected profile. A cancelled dialog returns an empty path and
                   // shows nothing. Only a failed write shows a message.
                   if (strip.GetSelectedIndex() == -1)
                       return;
                   const QString file = ctx->ChooseSaveFile(QString::fromLatin1(kProfileFilter));
                   if (!file.isEmpty() && !strip.ExportProfile(file.toStdString()))
                       ctx->ShowMessage("profile_export_failed_text");
               }));
    router.Add("click", "device_reset_btn",
               withStrip([ctx](CIlvaneUSBDevice &device, CDeviceProfileUI &strip) {
                   Reset(*ctx, device, strip);
               }));
    // Unlike the strip's reset, this resets the device's own profile without a strip, and it
    // writes the keys before the settings.
    router.Add("click", "default_btn", [ctx](RouteCall &call) {
        if (ctx->ShowMessage("message_text_22", true) != 1)
            return;
        call.device->ResetProfile();
        ctx->WriteKeys(*call.device);
        ctx->WriteSettings(*call.device);
        ctx->RefreshPanels(call.device);
    });
    // The combo does not activate at once. ScheduleActivation delays it, and only the last device
    // chosen before the timer fires is activated.
    router.Add("itemselect", "device_profile_combo",
               [ctx](RouteCall &call) { ctx->ScheduleActivation(*call.device); });
}
