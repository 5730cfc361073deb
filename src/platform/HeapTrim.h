#pragma once

// Gives the heap's free pages back to the system. Building a page of the
// window or reading and rewriting a device's profiles leaves megabytes of
// freed blocks among the live ones, which the allocator keeps for later use;
// a program that stays open for days is better off returning them.
namespace heaptrim {

// Returns whether any memory was given back. Any thread may call it; it
// takes each allocator arena's lock in turn for the time of its walk.
bool ReleaseUnused();

// Says that work which frees much memory has just ended. The handler the
// program installed (the window trims once it has settled) is called on the
// caller's thread; without one (the command line, most tests) nothing
// happens.
void Request();
void SetRequestHandler(void (*handler)());

} // namespace heaptrim
