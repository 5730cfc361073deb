#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fake sysfs tree in a temporary folder, laid out as the kernel lays it
// out: class/hidraw/<node> links to the node folder under the HID device
// folder, whose "device" link leads back to the HID device; the USB interface
// folder above it holds bInterfaceNumber, the USB device above that bcdDevice.
// Nodes under dev/ are plain files unless the test serves them otherwise.
class CFakeSysfs
{
public:
    struct NodeDesc
    {
        std::string name; // "hidraw3"
        std::uint16_t vendorId = 0x320F;
        std::uint16_t productId = 0x7C1F;
        int interfaceNumber = 1;
        bool writeInterfaceNumber = true; // false: only HID_PHYS tells it
        std::vector<std::uint8_t> descriptor;
    };

    CFakeSysfs()
    {
        std::filesystem::create_directories(Sys() / "class" / "hidraw");
        std::filesystem::create_directories(Dev());
    }

    std::filesystem::path Sys() const { return m_dir / "sys"; }
    std::filesystem::path Dev() const { return m_dir / "dev"; }

    void AddNode(const NodeDesc &desc, bool withDevNode = true)
    {
        namespace fs = std::filesystem;
        const std::string tag = std::to_string(++m_count);
        const fs::path usbDevice = Sys() / "devices" / "usb1" / ("1-" + tag);
        const fs::path usbInterface =
            usbDevice / ("1-" + tag + ":1." + std::to_string(desc.interfaceNumber));
        char hidName[32];
        std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04d", desc.vendorId, desc.productId,
                      m_count);
        const fs::path hid = usbInterface / hidName;
        const fs::path node = hid / "hidraw" / desc.name;
        fs::create_directories(node);
        Write(usbDevice / "bcdDevice", "0107\n");
        if (desc.writeInterfaceNumber) {
            char number[8];
            std::snprintf(number, sizeof number, "%02x\n", desc.interfaceNumber);
            Write(usbInterface / "bInterfaceNumber", number);
        }
        char uevent[200];
        std::snprintf(uevent, sizeof uevent,
                      "DRIVER=hid-generic\nHID_ID=0003:%08X:%08X\nHID_NAME=Maker Device\n"
                      "HID_PHYS=usb-0000:00:14.0-%s/input%d\nMODALIAS=hid:b0003\n",
                      desc.vendorId, desc.productId, tag.c_str(), desc.interfaceNumber);
        Write(hid / "uevent", uevent);
        Write(hid / "report_descriptor",
              std::string(desc.descriptor.begin(), desc.descriptor.end()));
        fs::create_directory_symlink("../..", node / "device");
        fs::create_directory_symlink(fs::relative(node, Sys() / "class" / "hidraw"),
                                     Sys() / "class" / "hidraw" / desc.name);
        if (withDevNode)
            Write(Dev() / desc.name, "");
    }

    void RemoveNode(const std::string &name)
    {
        std::filesystem::remove(Sys() / "class" / "hidraw" / name);
        std::filesystem::remove(Dev() / name);
    }

private:
    static void Write(const std::filesystem::path &file, const std::string &text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    TempDir m_dir;
    int m_count = 0;
};
