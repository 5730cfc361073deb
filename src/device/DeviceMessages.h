#pragma once

// Messages the device layer sends to the main window.

// An interface was bound to slot wParam (its connected flag is 1 and its path
// set). Sent: the polling thread waits until the window has handled it.
inline constexpr unsigned kMsgInterfaceArrived = 0x0C12;
// The interface of slot wParam disappeared (connected flag 0, path emptied).
// Sent.
inline constexpr unsigned kMsgInterfaceRemoved = 0x0C13;
// The product message: the polling thread posts it (wParam 0, lParam 0) once
// its first pass is complete; a second start of the program asks the first
// one to show itself with it (lParam 1). A number of the registered-message
// range, fixed for this program.
inline constexpr unsigned kUwmProductMsg = 0xC000;
