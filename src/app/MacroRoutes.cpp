// Routes of the macro editor on the mouse and keyboard pages: every edit of
// the event list is saved at once and the macros, then the key table, go to
// the device; deleting a macro renumbers the macro buttons of every profile
// of the family.
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "app/RouteContext.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "macro/MacroDeleteRewrite.h"
#include "macro/MacroRecorder.h"
#include "macro/ui/MacroControlUI.h"
#include "mouse/IlvaneMouseDevice.h"
#include "platform/FolderLock.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/ControlUtil.h"
#include "ui/TextResources.h"

#include <QAction>
#include <QCursor>
#include <QListWidget>
#include <QMenu>

namespace {

constexpr const char *kMacroFilter = "Macro Files(*.mac)";

bool HasMacros(const CIlvaneUSBDevice &device)
{
    const int type = device.TypeCode();
    return type == 1 || type == 2 || type == 6 || type == 9;
}

CMacroControlUI *Panel(CRouteContext &context, CIlvaneUSBDevice *device)
{
    if (device == nullptr || !HasMacros(*device))
        return nullptr;
    return context.PanelOf<CMacroControlUI>(device);
}

void SetKey(CIlvaneUSBDevice &device, int position, const KeyAssignment &assignment)
{
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device))
        mouse->SetKeyAssignment(position, assignment);
    else if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
        keyboard->SetKeyAssignment(position, assignment);
}

// The macros, then the key table, to the device (on its worker), with the
// messages of a failed write.
void Send(CRouteContext &context, CIlvaneUSBDevice &device)
{
    context.WriteKeys(device);
}

void SaveAndSend(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel)
{
    if (panel.SaveMacro())
        Send(context, device);
}

// The macro names changed: the device reads them again (key captions and
// the key set panel's macro list show them).
void NamesChanged(CRouteContext &context, CIlvaneUSBDevice &device)
{
    device.LoadLightList();
    context.RefreshPanels(&device);
}

void DeleteMacro(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel)
{
    if (!panel.HasSelectedMacro() || context.ShowMessage("message_text_4", true) != 1)
        return;
    int deleted = -1;
    {
        // One hold of the family folder over the delete and the rewrite of
        // the profile files, so no other process sees the macro gone and the
        // buttons not yet following. Every profile file of the family
        // follows, the one in use included.
        // The delete and the rewrite are one change: a kill midway leaves
        // both undone.
        CFolderLock lock(device.UserDataFolder());
        CProfileStore profiles;
        profiles.SetFolders(device.UserDataFolder(), device.DefaultDataFile());
        CBasicProfiledata data;
        data.SetDefaultPath(device.DefaultDataFile());
        deleted = panel.DeleteMacro(macro::ProfileFileNames(profiles), [&](int index) {
            macro::RewriteProfiles(profiles, data, index, true);
        });
        if (deleted < 0)
            return;
    }
    // The device's own key list follows in memory and goes to the device.
    const std::vector<KeyListEntry> before = KeyListOf(device);
    std::vector<KeyListEntry> keys = before;
    if (macro::RewriteAfterDelete(keys, deleted))
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!(keys[i].current == before[i].current))
                SetKey(device, int(i), keys[i].current);
    NamesChanged(context, device);
    Send(context, device);
}

void RenameMacro(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel)
{
    const auto [index, name] = panel.RenameMacro();
    if (index < 0)
        return;
    if (name.isEmpty()) {
        context.ShowMessage("message_text_5");
        return;
    }
    NamesChanged(context, device);
    device.RefreshPage();
}

void ImportMacro(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel)
{
    const QString path = context.ChooseOpenFile(kMacroFilter);
    if (path.isEmpty())
        return;
    QString error;
    if (panel.ImportMacro(path, &error).isEmpty()) {
        context.ShowMessage(panel.MacroCount() >= 50 ? "macro_list_full_text"
                                                     : "macro_import_refused_text");
        return;
    }
    NamesChanged(context, device);
}

// --- recording ---

// A recording as command (the record button or a menu item) starts it.
void StartRecording(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel,
                    const QString &command)
{
    if (!panel.HasSelectedMacro() || panel.IsRecording())
        return;
    const std::optional<CMacroRecorder::Options> options =
        CMacroRecorder::CommandOptions(command.toStdString(), panel.IsConstantDelayChosen(),
                                       panel.ReadConstantDelay(), panel.SelectedRow());
    if (!options)
        return;
    if (options->place != CMacroRecorder::Place::Append && options->selectedRow < 0)
        return; // inserting before, after or into a row needs a row
    if (!panel.StartRecording(*options)) {
        context.ShowMessage("macro_record_unavailable_text");
        return;
    }
    // Where only the program's own window can be heard, the stop button says so.
    ControlUtil::SetToolTip(
        panel.Content(), "macro_btn_stopredio",
        panel.RecordingDesktopWide() ? QString() : LookupText("macro_record_window_only_text"));
    context.SetEditState(CRouteContext::EditState::Pending);
    ControlUtil::SetEnabled(&context.Window(), "device_select_layout", false);
    if (CDeviceProfileUI *strip = context.StripOf(&device))
        strip->setEnabled(false);
}

void StopRecording(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel)
{
    const bool was = panel.IsRecording();
    panel.StopRecording();
    ControlUtil::SetEnabled(&context.Window(), "device_select_layout", true);
    if (CDeviceProfileUI *strip = context.StripOf(&device))
        strip->setEnabled(true);
    context.SetEditState(CRouteContext::EditState::Idle);
    if (was)
        SaveAndSend(context, device, panel);
}

// --- the context menu of the event rows ---

struct MenuItem
{
    const char *name;
    const char *group; // the submenu's text id; null: the menu itself
};
const MenuItem kMenuItems[] = {
    {"redio_previous_record_time", "macro_menu_insert_before_text"},
    {"redio_previous_constant_time", "macro_menu_insert_before_text"},
    {"redio_previous_ignore_time", "macro_menu_insert_before_text"},
    {"redio_later_record_time", "macro_menu_insert_after_text"},
    {"redio_later_constant_time", "macro_menu_insert_after_text"},
    {"redio_later_ignore_time", "macro_menu_insert_after_text"},
    {"macro_action_edit", nullptr},
    {"left_down", "mouse_key_left"},
    {"left_up", "mouse_key_left"},
    {"left_click", "mouse_key_left"},
    {"middle_down", "mouse_key_middle"},
    {"middle_up", "mouse_key_middle"},
    {"middle_click", "mouse_key_middle"},
    {"right_down", "mouse_key_right"},
    {"right_up", "mouse_key_right"},
    {"right_click", "mouse_key_right"},
    {"forward_down", "mouse_key_forward"},
    {"forward_up", "mouse_key_forward"},
    {"forward_click", "mouse_key_forward"},
    {"back_down", "mouse_key_back"},
    {"back_up", "mouse_key_back"},
    {"back_click", "mouse_key_back"},
};

void MenuCommand(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel,
                 const QString &item)
{
    // Inserted buttons reach the device like every other edit.
    if (panel.InsertMouseButton(item))
        SaveAndSend(context, device, panel);
    else
        StartRecording(context, device, panel, item);
}

void OpenActionMenu(CRouteContext &context, CIlvaneUSBDevice &device, CMacroControlUI &panel,
                    QListWidget &list, const QPoint &at)
{
    if (!panel.HasSelectedMacro() || panel.IsRecording())
        return;
    if (QListWidgetItem *item = list.itemAt(at))
        panel.SelectRow(list.row(item));
    QMenu menu(&panel);
    menu.setObjectName("macro_action_menu");
    QHash<QString, QMenu *> groups;
    QString chosen;
    for (const MenuItem &entry : kMenuItems) {
        QMenu *into = &menu;
        if (entry.group != nullptr) {
            QMenu *&group = groups[QString::fromLatin1(entry.group)];
            if (group == nullptr) {
                group = menu.addMenu(LookupText(QString::fromLatin1(entry.group)));
                group->setObjectName(QString::fromLatin1(entry.group));
            }
            into = group;
        }
        const QString name = QString::fromLatin1(entry.name);
        QAction *action = into->addAction(LookupText(name + QStringLiteral("_menu_text")));
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, &menu, [&menu, &chosen, name] {
            chosen = name;
            menu.close();
        });
    }
    menu.exec(list.viewport()->mapToGlobal(at));
    if (!chosen.isEmpty())
        MenuCommand(context, device, panel, chosen);
}

} // namespace

void RegisterMacroRoutes(CRouteContext &context)
{
    CNotifyRouter &router = context.Router();
    CRouteContext *ctx = &context;
    // The macro editor of the selected mouse or keyboard.
    const auto macro = [ctx](auto action) {
        return [ctx, action](RouteCall &call) {
            if (CMacroControlUI *panel = Panel(*ctx, call.device))
                action(*ctx, *call.device, *panel, call);
        };
    };
    using Call = RouteCall;
    using Ctx = CRouteContext;
    using Dev = CIlvaneUSBDevice;
    using Ui = CMacroControlUI;

    // The mouse page shows the macro editor or the shooting assist.
    router.AddPrefix("selectchanged", "macro_view_option_", [ctx](RouteCall &call) {
        if (call.Checked())
            if (QWidget *page = ctx->PageOf(call.device))
                ControlUtil::SelectTab(page, "macro_view_switch", call.Number());
    });
    router.Add("itemselect", "macro_name_list",
               macro([](Ctx &, Dev &, Ui &p, Call &) { p.SelectMacro(); }));
    router.Add("click", "macro_btn_name_add", macro([](Ctx &c, Dev &d, Ui &p, Call &) {
                   if (!p.NewMacro().isEmpty())
                       NamesChanged(c, d);
               }));
    router.Add("click", "macro_btn_name_sub",
               macro([](Ctx &c, Dev &d, Ui &p, Call &) { DeleteMacro(c, d, p); }));
    router.Add("click", "macro_btn_name_edit",
               macro([](Ctx &c, Dev &d, Ui &p, Call &) { RenameMacro(c, d, p); }));
    router.Add("click", "macro_btn_import",
               macro([](Ctx &c, Dev &d, Ui &p, Call &) { ImportMacro(c, d, p); }));
    router.Add("click", "macro_btn_export", macro([](Ctx &c, Dev &, Ui &p, Call &) {
                   if (!p.HasSelectedMacro())
                       return;
                   const QString path = c.ChooseSaveFile(kMacroFilter);
                   if (!path.isEmpty() && !p.ExportMacro(path))
                       c.ShowMessage("macro_export_failed_text");
               }));
    router.Add("click", "macro_btn_save",
               macro([](Ctx &c, Dev &d, Ui &p, Call &) { SaveAndSend(c, d, p); }));
    router.Add("click", "macro_btn_cancel",
               macro([](Ctx &, Dev &, Ui &p, Call &) { p.SelectMacro(); }));

    const std::pair<const char *, void (Ui::*)()> edits[] = {
        {"macro_btn_up", &Ui::MoveEventUp},       {"macro_btn_down", &Ui::MoveEventDown},
        {"macro_btn_uptop", &Ui::MoveEventToTop}, {"macro_btn_downbottom", &Ui::MoveEventToBottom},
        {"macro_btn_delete", &Ui::DeleteEvent},   {"macro_btn_deleteall", &Ui::DeleteAllEvents},
    };
    // (a plain copy: clang 14, which the sanitizer builds use, cannot capture a
    // structured binding)
    for (const auto &edit : edits)
        router.Add("click", edit.first,
                   macro([operation = edit.second](Ctx &c, Dev &d, Ui &p, Call &) {
                       (p.*operation)();
                       SaveAndSend(c, d, p);
                   }));
    for (const char *name : {"macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
                             "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"})
        router.Add("click", name, macro([](Ctx &c, Dev &d, Ui &p, Call &call) {
                       if (p.InsertPointerMove(call.name))
                           SaveAndSend(c, d, p);
                   }));
    router.Add("killfocus", "macro_delay", macro([](Ctx &c, Dev &d, Ui &p, Call &call) {
                   // Only an edit of a row still shown; rows being rebuilt
                   // lose their focus too.
                   if (p.OwnsDelayEdit(call.msg.pSender))
                       SaveAndSend(c, d, p);
               }));
    router.Add("killfocus", "macro_fixed_time_edit",
               macro([](Ctx &, Dev &, Ui &p, Call &) { p.ReadConstantDelay(); }));

    router.Add("click", "macro_btn_starredio", macro([](Ctx &c, Dev &d, Ui &p, Call &call) {
                   StartRecording(c, d, p, call.name);
               }));
    router.Add("click", "macro_btn_stopredio",
               macro([](Ctx &c, Dev &d, Ui &p, Call &) { StopRecording(c, d, p); }));
    router.Add("menu", "macro_action_list", macro([](Ctx &c, Dev &d, Ui &p, Call &call) {
                   if (auto *list = qobject_cast<QListWidget *>(call.msg.pSender))
                       OpenActionMenu(c, d, p, *list,
                                      QPoint(int(call.msg.wParam), int(call.msg.lParam)));
               }));
}
