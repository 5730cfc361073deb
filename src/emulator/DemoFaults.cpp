/*
 * The fault text is parsed into per-device lists of setter lambdas, and nothing is applied until
 * every entry has parsed, so one bad entry leaves every device untouched. Apply splits the text on
 * ';', trims each entry and finds the device named before ':'. It then hands each ','-separated
 * fault to ParseFault, which either appends a setter or records once/status in DeviceFaults. The
 * status is applied last, through ForceStatus with the once flag.
 */
#include "emulator/DemoFaults.h"

#include "emulator/Emulator.h"
#include "platform/TextUtil.h"

#include <functional>
#include <vector>

namespace {

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// The callers trim these pieces and then skip or reject them.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A decimal or 0x-prefixed hexadecimal number within [low, high].
bool ParseNumber(const std::string &text, int low, int high, int &value)
{
    // Only "0x" or "0X" followed by at least one more character counts as hex. A bare "0x" is
    // taken as decimal and fails the digit check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // No sign is accepted, so negative numbers never parse. At most 8 digits keeps stoll within
    // range. For example, "0xFF" gives 255.
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
            std::string::npos)
        return false;
    const long long v = std::stoll(digits, nullptr, hex ? 16 : 10);
    if (v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// What one device's entry sets, collected before anything is applied.
struct DeviceFaults
{
    CDeviceModel *device = nullptr;
    std::vector<std::function<void(CDeviceModel &)>> set;
    // -1 means no status= was given; a parsed status is always 1..255.
    int status = -1;
    bool once = false;
};

bool ParseFault(const std::string &fault, DeviceFaults &out, std::string &error)
{
    const std::size_t eq = fault.find('=');
    const std::string name = fault.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : fault.substr(eq + 1);
    const bool hasValue = eq != std::string::npos;
    int n = 0;
    auto number = [&](int low, int high) {
        if (hasValue && ParseNumber(value, low, high, n))
            return true;
        error = "'" + fault + "' needs a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    };
    if ((name == "silent" || name == "once") && hasValue) {
        error = "'" + name + "' takes no value";
        return false;
    }
    if (name == "silent") {
        out.set.push_back([](CDeviceModel &d) { d.SetSilent(true); });
    } else if (name == "once") {
        // once only marks the entry; Apply then checks that a status= goes with it.
        out.once = true;
    } else if (name == "drop") {
        if (!number(0, 1000000))
            return false;
        out.set.push_back([n](CDeviceModel &d) { d.DropAnswers(n); });
    } else if (name == "delay") {
        if (!number(0, 60000))
            return false;
        out.set.push_back([n](CDeviceModel &d) { d.SetAnswerDelay(n); });
    } else if (name == "wrong-code") {
        if (hasValue && value != "once" && value != "always") {
            error = "'" + fault + "': wrong-code, wrong-code=once or wrong-code=always";
            return false;
        }
        // A bare wrong-code gives Always, like wrong-code=always; only the value once gives Once.
        const WrongCode mode = value == "once" ? WrongCode::Once : WrongCode::Always;
        out.set.push_back([mode](CDeviceModel &d) { d.SetWrongCode(mode); });
    } else if (name == "garbage") {
        if (!number(0, 16))
            return false;
        out.set.push_back([n](CDeviceModel &d) { d.SetGarbageBeforeAnswer(n); });
    } else if (name == "status") {
        if (!number(1, 255))
            return false;
        // The status is not pushed as a setter; it is kept for the ForceStatus call after the
        // other setters. A repeated status= keeps the last value.
        out.status = n;
    } else if (name == "unplug-after") {
        if (!number(0, 1000000))
            return false;
        out.set.push_back([n](CDeviceModel &d) { d.UnplugAfterFrames(n); });
    } else if (name == "on") {
        if (!number(0, 255))
            return false;
        out.set.push_back([n](CDeviceModel &d) { d.FaultOnlyOnCommand(n); });
    } else {
        error = "unknown fault '" + name +
                "' (silent, drop=N, delay=MS, wrong-code[=once], garbage=N, status=V, once, "
                "unplug-after=N, on=CODE)";
        return false;
    }
    return true;
}

} // namespace

namespace demofaults {

bool Apply(const std::string &text, CEmulator &emulator, std::string &error)
{
    std::vector<DeviceFaults> all;
    for (const std::string &raw : Split(text, ';')) {
        const std::string entry = Trimmed(raw);
        if (entry.empty())
            continue;
        const std::size_t colon = entry.find(':');
        const std::string device = Trimmed(entry.substr(0, colon));
        DeviceFaults faults;
        faults.device = emulator.Find(device);
        if (faults.device == nullptr) {
            error = std::string(kVariable) + ": no demo device '" + device +
                    "' (mouse, keyboard, mousepad or headset, when it is in the demo)";
            return false;
        }
        // "mouse" or "mouse:" alone is rejected. The device is looked up first, so an unknown name
        // is reported before a missing fault.
        if (colon == std::string::npos || Trimmed(entry.substr(colon + 1)).empty()) {
            error = std::string(kVariable) + ": '" + entry + "' names no fault (DEVICE:FAULT,...)";
            return false;
        }
        for (const std::string &fault : Split(entry.substr(colon + 1), ',')) {
            if (!ParseFault(Trimmed(fault), faults, error)) {
                // ParseFault's message gets the variable and device in front, as in
                // "VORNEL_DEMO_FAULT: mouse: unknown fault 'x' (...)".
                error = std::string(kVariable) + ": " + device + ": " + error;
                return false;
            }
        }
        // This check runs after all faults of the entry are parsed, so once and status=V may come
        // in either order.
        if (faults.once && faults.status < 0) {
            error = std::string(kVariable) + ": " + device + ": 'once' goes with status=V";
            return false;
        }
        all.push_back(std::move(faults));
    }
    // This point is only reached when every entry parsed. Setters run in the order they were
    // written, and the status comes after them.
    for (DeviceFaults &faults : all) {
        for (const auto &set : faults.set)
            set(*faults.device);
        // status > 0 means a status= was parsed, since -1 marks its absence.
        if (faults.status > 0)
            faults.device->ForceStatus(static_cast<std::uint8_t>(faults.status), faults.once);
    }
    return true;
}

} // namespace demofaults
