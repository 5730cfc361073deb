#pragma once

#include "emulator/DeviceModel.h"

#include <json/value.h>

// A device's memory as JSON, one lower-case hex string per memory area:
//   {"family": "mouse", "memory": {"information": "2f7c...", "settings": ...}}
// Area names: "information", "settings", "key_table", "led_index", "colour",
// "macro", "shooting", "status", "light_frame". An area missing from the
// JSON keeps its contents; a shorter string replaces the start of the area.
Json::Value SaveModelState(const CDeviceModel &model);

// True when state can be loaded into model: an object of the model's family
// whose areas are known to the model, even-length hex, and no longer than
// the area.
bool CheckModelState(const CDeviceModel &model, const Json::Value &state);

// Loads state into model after checking it; false (nothing changed) when the
// check fails.
bool LoadModelState(CDeviceModel &model, const Json::Value &state);
