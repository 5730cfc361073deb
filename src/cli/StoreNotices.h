#pragma once

#include <iosfwd>

// Prints what the stores and the profile files reported during a command
// (damaged lists rebuilt, files set aside, files that cannot be read), one
// line each on the error stream, or as one JSON object per line with --json.
void PrintStoreNotices(std::ostream &err, bool json);

// Drops what earlier commands of this process left unprinted.
void ForgetStoreNotices();
