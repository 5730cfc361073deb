#pragma once

#include <string>

class CEmulator;

// Fault switches for the demo devices, so a developer can watch the program
// meet a misbehaving device by hand. The environment variable
// VORNEL_DEMO_FAULT holds one entry per device, separated by ";":
//
//   DEVICE:FAULT[,FAULT...]      DEVICE: mouse, keyboard, mousepad, headset
//
//   silent            no answer to any frame
//   drop=N            no answer to the next N frames
//   delay=MS          every answer arrives MS milliseconds late
//   wrong-code[=once] answers carry a wrong command code (once: one stray
//                     answer with a wrong code before the right one)
//   garbage=N         N reports of random bytes before every answer
//   status=V          every answer carries error status V (0xFF, 0xFE, ...)
//                     and the frame is not acted on
//   once              with status: only the next answer
//   unplug-after=N    the device takes N frames and falls off the bus at the
//                     next one
//   on=CODE           the faults act only on frames with this command code
//                     (for example 0x06, the settings write); other frames
//                     are answered normally
//
//   VORNEL_DEMO_FAULT="mouse:status=0xFF,once;keyboard:unplug-after=3,on=0x09"
//
// docs/emulator.md describes them with the command codes of each family.
namespace demofaults {

inline constexpr const char *kVariable = "VORNEL_DEMO_FAULT";

// Sets the faults the text names on the emulator's devices. False, with nothing
// set and error holding one line for the user, when the text does not parse or
// names a device the emulator does not have.
bool Apply(const std::string &text, CEmulator &emulator, std::string &error);

} // namespace demofaults
