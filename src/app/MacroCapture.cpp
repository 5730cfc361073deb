/*
 * Start only logs a trace and returns false, leaving context and panel untouched; Stop does
 * nothing.
 */
#include "app/MacroCapture.h"

#include "platform/Trace.h"

namespace macrocapture {

bool Start(CRouteContext & /*context*/, CMacroControlUI & /*panel*/,
           CMacroControlUI::Placement /*placement*/)
{
    Trace("macro recording: no live-input recorder in this build");
    return false;
}

void Stop(CRouteContext & /*context*/, CMacroControlUI & /*panel*/) {}

} // namespace macrocapture
