/*
 * RunProfileCommand resolves the family word, points a CProfileStore at the family's folder,
 * factory default and type code, loads the list, and hands the action with its remaining words to
 * ProfileRun::Run. Each action checks its word count, may select a profile through SelectGiven,
 * calls one store operation and reports the affected profile. The selection in a report is read
 * back through a second store freshly loaded from the files, so it shows what the list file holds
 * after the action rather than the in-memory state. Every failure goes through the context's
 * UsageError or DeviceError, whose return value is the exit status.
 */
#include "cli/CliContext.h"
#include "cli/FamilyData.h"
#include "cli/ImportCheck.h"
#include "profile/ProfileStore.h"

#include <json/json.h>
#include <ostream>

// vornelctl profile FAMILY ACTION ...: the family's named profiles, on files
// alone. The commands that act on one profile act on the selected one, or on
// the profile at INDEX, which then becomes the selected one (as picking it in
// the program's list does).

namespace {

// The synopsis serves both the usage message and the unknown-action message.
constexpr const char *kSynopsis =
    "profile FAMILY list|new|copy [INDEX]|rename [INDEX] NAME|delete [INDEX]|select INDEX|"
    "import FILE|export INDEX FILE|reset [INDEX]";

// Built in RunProfileCommand with an empty family and store, which are filled and set up before
// Run is called. The context is held by reference and must outlive the run.
struct ProfileRun
{
    CCliContext &context;
    FamilyData family;
    CProfileStore store;

    // Prints the profile at index as the result of an action.
    int Report(const char *action, int index)
    {
        // index must be valid in store.Items(); callers pass the selected index or, after a
        // creation or import, the last item.
        const ProfileItem &item = store.Items()[static_cast<size_t>(index)];
        if (context.Json()) {
            Json::Value result;
            result["family"] = family.word;
            result["action"] = action;
            result["index"] = index;
            result["name"] = item.name;
            result["uuid"] = item.uuid;
            result["selected"] = SelectedOnFile();
            context.PrintJson(result);
        } else {
            context.Out() << action << ' ' << family.word << " profile " << index << ": "
                          << item.name << (SelectedOnFile() == index ? " (selected)" : "") << '\n';
        }
        return kExitOk;
    }

    // The selection as the list file holds it after the action.
    int SelectedOnFile()
    {
        // A new store set up in the same order as RunProfileCommand reads the files anew, so the
        // answer reflects what the action saved rather than the cached selection.
        CProfileStore fresh;
        fresh.SetFolders(family.folder, family.defaultProfile);
        fresh.SetDeviceType(family.typeCode);
        fresh.InitProfiles();
        return fresh.GetSelectedIndex();
    }

    int List()
    {
        if (context.Json()) {
            Json::Value result;
            result["family"] = family.word;
            result["selected"] = store.GetSelectedIndex();
            result["profiles"] = Json::Value(Json::arrayValue);
            for (size_t i = 0; i < store.Items().size(); ++i) {
                Json::Value entry;
                entry["index"] = static_cast<int>(i);
                entry["name"] = store.Items()[i].name;
                entry["uuid"] = store.Items()[i].uuid;
                result["profiles"].append(entry);
            }
            context.PrintJson(result);
            return kExitOk;
        }
        for (size_t i = 0; i < store.Items().size(); ++i) {
            // The selected profile is marked with "* " and the others are padded by two spaces, so
            // the columns line up.
            const bool selected = static_cast<int>(i) == store.GetSelectedIndex();
            context.Out() << (selected ? "* " : "  ") << i << ' ' << store.Items()[i].uuid << ' '
                          << store.Items()[i].name << '\n';
        }
        return kExitOk;
    }

    // Selects the profile at args[at] when given. False, with the error
    // printed, when it names none.
    bool SelectGiven(const std::vector<std::string> &args, size_t at, int &exitCode)
    {
        // A missing index is not an error: the action then works on the profile that is already
        // selected.
        if (at >= args.size())
            return true;
        int index = 0;
        // ParseIndex is bounded by the item count, so 0 to size - 1 are the accepted indexes.
        if (!ParseIndex(args[at], static_cast<int>(store.Items().size()), index)) {
            exitCode = context.UsageError("no " + family.word + " profile " + args[at] + " (0 to " +
                                          std::to_string(store.Items().size() - 1) + ")");
            return false;
        }
        // Selecting here changes the store's selection before the action, so a copy, rename,
        // delete, export or reset given an INDEX leaves that profile selected.
        store.SelectProfile(index);
        return true;
    }

    int Run(const std::string &action, const std::vector<std::string> &args);
};

int ProfileRun::Run(const std::string &action, const std::vector<std::string> &args)
{
    // Filled only when SelectGiven fails, with the status its printed error returned.
    int exitCode = kExitOk;
    const size_t n = args.size();
    auto usage = [&]() { return context.UsageError("usage: " + std::string(kSynopsis)); };

    if (action == "list") {
        return n == 0 ? List() : usage();
    }
    if (action == "new") {
        if (n != 0)
            return usage();
        // NewProfile fails at kMaxNewProfiles; otherwise the new profile is appended, so its index
        // is size - 1.
        if (!store.NewProfile())
            return context.DeviceError(family.word + " already has " +
                                       std::to_string(CProfileStore::kMaxNewProfiles) +
                                       " profiles; no profile created");
        return Report("created", static_cast<int>(store.Items().size()) - 1);
    }
    if (action == "select") {
        if (n != 1)
            return usage();
        if (!SelectGiven(args, 0, exitCode))
            return exitCode;
        return Report("selected", store.GetSelectedIndex());
    }
    if (action == "copy") {
        // When n > 1, SelectGiven is never called, so the ternary returns the usage error;
        // otherwise the failure came from SelectGiven and its exitCode is returned.
        if (n > 1 || !SelectGiven(args, 0, exitCode))
            return n > 1 ? usage() : exitCode;
        store.CopyProfile();
        return Report("created", static_cast<int>(store.Items().size()) - 1);
    }
    if (action == "rename") {
        // With one word, that word is the new name of the selected profile; with two, the first is
        // the index and the last is the name, so args[n - 1] is always the name.
        if (n < 1 || n > 2 || (n == 2 && !SelectGiven(args, 0, exitCode)))
            return n < 1 || n > 2 ? usage() : exitCode;
        const std::string &name = args[n - 1];
        switch (store.RenameProfile(name)) {
        case CProfileStore::kRenameDone:
            return Report("renamed", store.GetSelectedIndex());
        case CProfileStore::kRenameBlank:
            return context.UsageError("a profile name cannot be blank");
        case CProfileStore::kRenameNameUsed:
            return context.DeviceError("another " + family.word + " profile is named '" + name +
                                       "' (names ignore case)");
        // Any outcome other than the three named ones is reported as no profile being selected.
        default:
            return context.UsageError("no " + family.word + " profile is selected");
        }
    }
    if (action == "delete") {
        if (n > 1 || !SelectGiven(args, 0, exitCode))
            return n > 1 ? usage() : exitCode;
        // The index and name are taken before deleting, because the item is gone afterwards and
        // Report cannot be used. A selection of -1 gives an empty name.
        const int index = store.GetSelectedIndex();
        const std::string name = index >= 0 ? store.Items()[static_cast<size_t>(index)].name : "";
        if (!store.DeleteProfile())
            return context.DeviceError("the only " + family.word + " profile cannot be deleted");
        if (context.Json()) {
            Json::Value result;
            result["family"] = family.word;
            result["action"] = "deleted";
            result["index"] = index;
            result["name"] = name;
            result["selected"] = SelectedOnFile();
            context.PrintJson(result);
            return kExitOk;
        }
        context.Out() << "deleted " << family.word << " profile " << index << ": " << name << '\n';
        return kExitOk;
    }
    if (action == "import") {
        if (n != 1)
            return usage();
        std::string error;
        // The file is checked against the family before the store touches it. An ImportProfile
        // error whose text begins with "cannot write" is a device error; any other is a usage
        // error.
        if (!CheckImportFile(args[0], family, error))
            return context.UsageError("not imported: " + error);
        if (!store.ImportProfile(args[0], &error))
            return error.rfind("cannot write", 0) == 0
                       ? context.DeviceError("not imported: " + error)
                       : context.UsageError("not imported: " + error);
        return Report("imported", static_cast<int>(store.Items().size()) - 1);
    }
    if (action == "export") {
        // Export needs exactly an index and a file; the index selects the profile, and args[n - 1]
        // is the destination file.
        if (n != 2 || !SelectGiven(args, 0, exitCode))
            return n != 2 ? usage() : exitCode;
        if (!store.ExportProfile(args[n - 1]))
            return context.DeviceError("cannot export: the profile file is missing or " +
                                       args[n - 1] + " cannot be written");
        return Report("exported", store.GetSelectedIndex());
    }
    if (action == "reset") {
        if (n > 1 || !SelectGiven(args, 0, exitCode))
            return n > 1 ? usage() : exitCode;
        // ResetProfile fails when the factory default at the family's default path cannot be read.
        if (!store.ResetProfile())
            return context.DeviceError("cannot reset: no readable factory default at " +
                                       family.defaultProfile.string());
        return Report("reset", store.GetSelectedIndex());
    }
    return context.UsageError("unknown profile action '" + action + "'; " + kSynopsis);
}

} // namespace

// At least the family and an action are needed. The store setup order matters: folders and type
// come first, and InitProfiles then loads the list they point to.
int RunProfileCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return context.UsageError(std::string("usage: ") + kSynopsis);
    ProfileRun run{context, {}, {}};
    if (!ResolveFamily(args[0], run.family))
        return context.UsageError("unknown family '" + args[0] +
                                  "' (mouse, keyboard, mousepad or headset)");
    run.store.SetFolders(run.family.folder, run.family.defaultProfile);
    run.store.SetDeviceType(run.family.typeCode);
    run.store.InitProfiles();
    return run.Run(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}
