#pragma once

#include <string>

// The text of packaging/70-vornel.rules, made from the interface table: one
// rule per supported vendor and product id (wired devices and receivers) that
// gives the user logged in at the seat access to their hidraw nodes.
std::string UdevRulesText();
