/*
 * Runs the macro subcommand for one family. It resolves the family, loads that family's macro list
 * from its folder through CMacroStore, and stops if the store reported an unreadable list or a
 * busy folder. It then dispatches list, export, import or delete. List and export work for every
 * family. Import and delete work only for the editable families, which also load the editable list
 * file rather than the read-only one. Delete holds the family folder lock while DeleteWithProfiles
 * removes the macro and rewrites every profile's buttons. Results go out through one report
 * lambda, as a text line or a JSON object.
 */
#include "cli/CliContext.h"
#include "cli/FamilyData.h"
#include "cli/ImportCheck.h"
#include "macro/MacroDeleteRewrite.h"
#include "macro/MacroStore.h"
#include "platform/FolderLock.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include <json/json.h>
#include <ostream>

// vornelctl macro FAMILY ACTION ...: the family's macro list, on files alone.
// The mouse and the keyboard keep the list the macro editor writes; the
// mousepad's and the headset's lists are only read.

namespace {

// Reused in every usage message.
constexpr const char *kSynopsis = "macro FAMILY list|import FILE|export INDEX FILE|delete INDEX";

// Decides both which list file is loaded and whether import and delete are allowed.
bool Editable(const FamilyData &family)
{
    return family.word == "mouse" || family.word == "keyboard";
}

int List(CCliContext &context, const FamilyData &family, const CMacroStore &store)
{
    // JSON entries collect into this array; text lines are printed as the loop goes.
    Json::Value macros(Json::arrayValue);
    for (size_t i = 0; i < store.Items().size(); ++i) {
        const MacroItem &item = store.Items()[i];
        const auto path = store.MacroFilePath(static_cast<int>(i));
        // An item without a macro file counts as 0 events and is not loaded.
        const size_t events = path.empty() ? 0 : store.LoadMacroEvents(path).size();
        if (context.Json()) {
            Json::Value entry;
            entry["index"] = static_cast<int>(i);
            entry["name"] = item.name;
            entry["guid"] = item.guid;
            entry["events"] = static_cast<Json::UInt64>(events);
            macros.append(entry);
        } else {
            // Text form per macro: index, guid, name, then the event count in parentheses.
            context.Out() << i << ' ' << item.guid << ' ' << item.name << " (" << events
                          << " events)\n";
        }
    }
    // JSON mode prints one object holding the family word and the whole array.
    if (context.Json()) {
        Json::Value result;
        result["family"] = family.word;
        result["macros"] = macros;
        context.PrintJson(result);
    }
    return kExitOk;
}

// Buttons of every profile of the family follow the deleted macro. With no
// device to hand the selected profile's keys to, its file is rewritten too.
// A family without a profile list has nothing to rewrite. The delete and the
// rewrite are one change: a kill midway leaves both undone.
int DeleteWithProfiles(CMacroStore &store, const FamilyData &family, int &rewritten)
{
    // A profile store and a profile data object over the family folder and default profile, handed
    // to the rewrite.
    CProfileStore profiles;
    profiles.SetFolders(family.folder, family.defaultProfile);
    CBasicProfiledata data;
    data.SetDefaultPath(family.defaultProfile);
    // Reset first so that the caller reads 0 if the callback never runs.
    rewritten = 0;
    // DeleteMacro receives every profile file name and a callback that it calls with the deleted
    // index; the callback stores the rewrite count through the reference. The caller takes a
    // negative return as failure and otherwise as the deleted index.
    return store.DeleteMacro(macro::ProfileFileNames(profiles), [&](int deleted) {
        rewritten = macro::RewriteProfiles(profiles, data, deleted, true);
    });
}

} // namespace

int RunMacroCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // Both a family and an action are required before anything is loaded.
    if (args.size() < 2)
        return context.UsageError(std::string("usage: ") + kSynopsis);
    FamilyData family;
    if (!ResolveFamily(args[0], family))
        return context.UsageError("unknown family '" + args[0] +
                                  "' (mouse, keyboard, mousepad or headset)");
    const std::string &action = args[1];
    // The arguments that follow the action.
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    CMacroStore store(family.folder, Editable(family) ? CMacroStore::kListFileName
                                                      : CMacroStore::kReadOnlyListFileName);
    store.LoadMacroList();
    // Only these two notice kinds stop the command; any other notice lets it go on.
    for (const StoreNotice &notice : store.Notices()) {
        if (notice.kind == StoreNotice::kListUnreadable || notice.kind == StoreNotice::kFolderBusy)
            return context.DeviceError("the " + family.word +
                                       " macros cannot be used; nothing was changed");
    }
    // Counted after loading and before any change. It bounds indexes and is compared with 50 on a
    // failed import.
    const int count = static_cast<int>(store.Items().size());
    auto usage = [&]() { return context.UsageError(std::string("usage: ") + kSynopsis); };
    // A rewritten count below 0 leaves the profile count out of both output forms; export and
    // import pass -1.
    auto report = [&](const char *verb, int index, const std::string &name, int rewritten) {
        if (context.Json()) {
            Json::Value result;
            result["family"] = family.word;
            result["action"] = verb;
            result["index"] = index;
            result["name"] = name;
            if (rewritten >= 0)
                result["profilesRewritten"] = rewritten;
            context.PrintJson(result);
        } else {
            context.Out() << verb << ' ' << family.word << " macro " << index << ": " << name;
            if (rewritten >= 0)
                context.Out() << "; " << rewritten << " profile(s) rewritten";
            context.Out() << '\n';
        }
        return kExitOk;
    };
    // With 3 macros the hint reads "(0 to 2)"; with none it reads "(the list is empty)".
    auto badIndex = [&](const std::string &text) {
        return context.UsageError(
            "no " + family.word + " macro " + text +
            (count == 0 ? " (the list is empty)" : " (0 to " + std::to_string(count - 1) + ")"));
    };

    if (action == "list")
        return rest.empty() ? List(context, family, store) : usage();
    if (action == "export") {
        int index = 0;
        if (rest.size() != 2)
            return usage();
        if (!ParseIndex(rest[0], count, index))
            return badIndex(rest[0]);
        // ExportMacro takes no index, so the selection made here decides which macro is written.
        store.SelectMacro(index);
        if (!store.ExportMacro(rest[1]))
            return context.DeviceError("cannot export macro " + rest[0] +
                                       ": it has no file yet or " + rest[1] + " cannot be written");
        return report("exported", index, store.Items()[static_cast<size_t>(index)].name, -1);
    }
    // Unknown actions are rejected before the editable check, so a bad action on a read-only
    // family gets a usage error and not the read-only error.
    if (action != "import" && action != "delete")
        return context.UsageError("unknown macro action '" + action + "'; " + kSynopsis);
    if (!Editable(family))
        return context.DeviceError("the " + family.word + "'s macro list is read-only");

    if (action == "import") {
        if (rest.size() != 1)
            return usage();
        std::string error;
        // The source must pass CheckRegularFile before the store sees it.
        if (!CheckRegularFile(rest[0], error))
            return context.UsageError("not imported: " + error);
        const std::string name = store.ImportMacro(rest[0], &error);
        // An empty name means the import failed. The cause is sorted in order: store notices give
        // a device error, a list of 50 or more gives the full-list error, and anything else gives
        // a usage error with the store's message.
        if (name.empty()) {
            if (!store.Notices().empty())
                return context.DeviceError("not imported: " + error);
            if (count >= 50)
                return context.DeviceError(family.word +
                                           " already has 50 macros; nothing imported");
            return context.UsageError("not imported: " + error);
        }
        // The index reported is the store's selection after the import.
        return report("imported", store.GetSelectedIndex(), name, -1);
    }
    // delete
    int index = 0;
    if (rest.size() != 1)
        return usage();
    if (!ParseIndex(rest[0], count, index))
        return badIndex(rest[0]);
    // The name is copied before the delete removes the item.
    const std::string name = store.Items()[static_cast<size_t>(index)].name;
    store.SelectMacro(index);
    // One hold of the family folder over the delete and the rewrite of the
    // profiles, so no other process sees the macro gone and the buttons not
    // yet following.
    CFolderLock lock(family.folder);
    // When the lock is not held, nothing has been touched yet.
    if (!lock.Held())
        return context.DeviceError(lock.Error() + "; nothing was changed");
    int rewritten = 0;
    const int deleted = DeleteWithProfiles(store, family, rewritten);
    // A negative result means the macro is still in the list.
    if (deleted < 0)
        return context.DeviceError("the " + family.word + " macro " + rest[0] + " was not deleted");
    // Reports the index that DeleteMacro returned, and the profile count, which is never negative
    // here.
    return report("deleted", deleted, name, rewritten);
}
