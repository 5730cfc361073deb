// The update service's answer: the body of a check read for a firmware item
// (hexadecimal versions) or for the application (dotted versions), and the
// file that records the date of the last check.
//
// Input: byte 0 picks the item (bits 0-1: mouse, keyboard, mousepad,
// application; bit 2: the application's installed version is taken from the
// input up to its first NUL instead of this program's; bit 3: the rest is
// also read as "updatetime.config"), bytes 1-2 the installed firmware version
// (little-endian); the rest is the answer body.
#include "FuzzFolder.h"
#include "update/UpdateCheck.h"
#include "update/UpdateProducts.h"
#include "update/UpdateTimeFile.h"
#include "update/VersionCompare.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t pick = bytes[0];
    const int row = pick & 3;
    UpdateItem item = row == 3 ? ApplicationUpdateItem() : UpdateProductTable()[row];
    std::string body(reinterpret_cast<const char *>(bytes + 3), size - 3);
    if (!item.IsApplication()) {
        item.version = bytes[1] | bytes[2] << 8;
    } else if ((pick & 4) != 0) {
        const std::size_t nul = body.find('\0');
        item.versionText = body.substr(0, nul);
        body = nul == std::string::npos ? std::string() : body.substr(nul + 1);
    }

    const UpdateCheckResult result = CUpdateChecker::ParseAnswer(item, body);
    // A result is either a failure with nothing taken from the answer, or a
    // status the settings window knows.
    if (result.outcome == UpdateOutcome::Failed) {
        if (result.status != 0 || !result.path.empty())
            __builtin_trap();
    } else if (result.status != 1 && result.status != 7) {
        __builtin_trap();
    }
    (void)CUpdateChecker::RequestBody(item);
    (void)CompareVersions(item.versionText, body);
    (void)DotlessVersionNumber(body);

    if ((pick & 8) != 0) {
        const auto file = fuzz::FreshFolder() / "updatetime.config";
        fuzz::WriteFile(file, bytes + 3, size - 3);
        (void)CUpdateTimeFile(file).Read();
    }
    return 0;
}
