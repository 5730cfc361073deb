#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// The binding of a family's last key-table write: the table as it was
// written and the device key slot of every page position. A button the user
// re-assigned no longer holds its factory function, so the table read at the
// next connection cannot tell which slot it is; when that table is still the
// one written here, the remembered slots say it.
struct KeyBindingRecord
{
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> slots; // one per page position
};

inline constexpr const char *kKeyBindingFileName = "KeyBinding.json";

// Writes "KeyBinding.json" in the family's data folder; false when it could
// not be written (or folder is empty).
bool SaveKeyBinding(const std::filesystem::path &folder, std::span<const std::uint8_t> table,
                    std::span<const std::uint8_t> slots);

// The remembered binding, when the file is there and well formed: a table of
// at most maxTable bytes and exactly slotCount slots. The caller checks the
// slots against the device.
std::optional<KeyBindingRecord> LoadKeyBinding(const std::filesystem::path &folder,
                                               std::size_t maxTable, std::size_t slotCount);
