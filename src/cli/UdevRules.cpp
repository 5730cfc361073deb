/*
 * Builds the udev rules text: a fixed header with install steps, then one hidraw rule per distinct
 * vendor and product id pair in the interface table, in the order each pair first appears. Each
 * rule adds the uaccess tag to matching nodes.
 */
#include "cli/UdevRules.h"

#include "device/DeviceCatalogue.h"

#include <cstdio>
#include <set>
#include <utility>

std::string UdevRulesText()
{
    std::string text =
        "# Gives the user logged in at the seat read and write access to the hidraw nodes\n"
        "# of the supported devices (and of nothing else), so vornel and vornelctl run\n"
        "# without root.\n"
        "#\n"
        "# Install:\n"
        "#   sudo install -m 644 70-vornel.rules /etc/udev/rules.d/\n"
        "#   sudo udevadm control --reload-rules && sudo udevadm trigger\n"
        "# then unplug and plug the devices in again (or log in again).\n"
        "#\n"
        "# Made by `vornelctl udev-rules` from the program's interface table.\n\n";
    // Several interface rows can share one vendor and product id; the set keeps each pair to a
    // single rule.
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < catalogue::InterfaceRowCount(); ++i) {
        const InterfaceRow &row = catalogue::Interface(i);
        if (!seen.insert({row.vendorId, row.productId}).second)
            continue;
        char line[160];
        // Ids are written as lowercase hex, zero-padded to at least four digits.
        std::snprintf(line, sizeof line,
                      "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", "
                      "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                      row.vendorId, row.productId);
        text += line;
    }
    return text;
}
