#pragma once

#include "macro/ui/MacroControlUI.h"

class CRouteContext;

// Live input for a macro recording: while a capture runs, each key and
// mouse-button event of the desktop becomes a row of the editor
// (CMacroControlUI::AddRecordedEvent with the placement and the event's
// time). The live-input recorder plugs in here; until it is there a
// recording adds no rows, and starting and stopping still work as in the
// editor (controls locked, rows saved and sent at the stop).
namespace macrocapture {

// True when live input is being captured for panel.
bool Start(CRouteContext &context, CMacroControlUI &panel, CMacroControlUI::Placement placement);
void Stop(CRouteContext &context, CMacroControlUI &panel);

} // namespace macrocapture
