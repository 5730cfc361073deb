#pragma once

// Which tabs of a device page show a function page. The page has two tab
// layouts: "device_function_switch" (the function tabs) and
// "device_key_function_switch" (the key-function tabs inside function tab 0).

inline constexpr const char *kFunctionSwitch = "device_function_switch";
inline constexpr const char *kKeyFunctionSwitch = "device_key_function_switch";

struct FunctionTabs
{
    int functionTab = 0;
    int keyTab = -1; // -1: the key-function tabs stay as they are

    bool operator==(const FunctionTabs &) const = default;
};

// Pages 3 and 8 show function tab 1, page 5 tab 2, page 4 tab 3 on a wired
// keyboard or mouse (type code 1 or 2) and otherwise what page 7 shows; pages
// 2 and 6 show key tab 1 and page 7 key tab 2 under function tab 0; anything
// else function tab 0 with key tab 0.
FunctionTabs FunctionPageTabs(int page, int typeCode);
