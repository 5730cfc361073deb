// A device folder's macro list ("macro.config" and the read-only list) as
// the macro store reads it.
#include "FuzzFolder.h"
#include "macro/MacroStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const auto &folder = fuzz::FreshFolder();
    for (const char *name : {CMacroStore::kListFileName, CMacroStore::kReadOnlyListFileName}) {
        fuzz::WriteFile(folder / name, bytes, size);
        CMacroStore store(folder, name);
        store.LoadMacroList();
        (void)store.Names();
        const int count = static_cast<int>(store.Items().size());
        for (int i = -1; i <= count; ++i) {
            const auto file = store.MacroFilePath(i);
            if (!file.empty())
                (void)store.LoadMacroEvents(file);
        }
    }
    return 0;
}
