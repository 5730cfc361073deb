// A ".mac" file: read for the editor, and imported as a person would.
#include "FuzzFolder.h"
#include "macro/MacroStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto &folder = fuzz::FreshFolder();
    const auto device = folder / "device";
    // The store gets its own device folder, so the fuzzed file is imported from outside the folder
    // the store lists.
    std::filesystem::create_directories(device);
    const auto file = folder / "combo.mac";
    fuzz::WriteFile(file, bytes, size);

    CMacroStore store(device);
    store.LoadMacroList();
    (void)store.LoadMacroEvents(file);
    std::string error;
    if (store.ImportMacro(file, &error).empty())
        return 0;
    store.LoadMacroList();
    const auto rows = store.LoadMacroEvents(store.MacroFilePath(store.GetSelectedIndex()));
    // Saving the rows of the imported macro and then reading the selected macro again runs what
    // the save left behind back through the parser.
    store.SaveMacro(rows);
    (void)store.LoadMacroEvents(store.MacroFilePath(store.GetSelectedIndex()));
    return 0;
}
