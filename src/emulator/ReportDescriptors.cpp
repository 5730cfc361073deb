#include "emulator/ReportDescriptors.h"

const std::vector<std::uint8_t> &InterfaceOneDescriptor()
{
    static const std::vector<std::uint8_t> descriptor = {
        // Keyboard: modifiers, one reserved byte, six key codes; LED output.
        0x05, 0x01,       // Usage Page (Generic Desktop)
        0x09, 0x06,       // Usage (Keyboard)
        0xA1, 0x01,       // Collection (Application)
        0x85, 0x01,       //   Report ID 1
        0x05, 0x07,       //   Usage Page (Keyboard)
        0x19, 0xE0,       //   Usage Minimum (Left Control)
        0x29, 0xE7,       //   Usage Maximum (Right GUI)
        0x15, 0x00,       //   Logical Minimum 0
        0x25, 0x01,       //   Logical Maximum 1
        0x75, 0x01,       //   Report Size 1
        0x95, 0x08,       //   Report Count 8
        0x81, 0x02,       //   Input (Data, Variable, Absolute)
        0x75, 0x08,       //   Report Size 8
        0x95, 0x01,       //   Report Count 1
        0x81, 0x01,       //   Input (Constant)
        0x05, 0x08,       //   Usage Page (LEDs)
        0x19, 0x01,       //   Usage Minimum (Num Lock)
        0x29, 0x05,       //   Usage Maximum (Kana)
        0x75, 0x01,       //   Report Size 1
        0x95, 0x05,       //   Report Count 5
        0x91, 0x02,       //   Output (Data, Variable, Absolute)
        0x75, 0x03,       //   Report Size 3
        0x95, 0x01,       //   Report Count 1
        0x91, 0x01,       //   Output (Constant)
        0x05, 0x07,       //   Usage Page (Keyboard)
        0x19, 0x00,       //   Usage Minimum 0
        0x29, 0xFF,       //   Usage Maximum 255
        0x15, 0x00,       //   Logical Minimum 0
        0x26, 0xFF, 0x00, //   Logical Maximum 255
        0x75, 0x08,       //   Report Size 8
        0x95, 0x06,       //   Report Count 6
        0x81, 0x00,       //   Input (Data, Array)
        0xC0,             // End Collection

        // System control: power, sleep, wake.
        0x05, 0x01, //       Usage Page (Generic Desktop)
        0x09, 0x80, //       Usage (System Control)
        0xA1, 0x01, //       Collection (Application)
        0x85, 0x02, //         Report ID 2
        0x19, 0x81, //         Usage Minimum (System Power Down)
        0x29, 0x83, //         Usage Maximum (System Wake Up)
        0x15, 0x00, //         Logical Minimum 0
        0x25, 0x01, //         Logical Maximum 1
        0x75, 0x01, //         Report Size 1
        0x95, 0x03, //         Report Count 3
        0x81, 0x02, //         Input (Data, Variable, Absolute)
        0x75, 0x05, //         Report Size 5
        0x95, 0x01, //         Report Count 1
        0x81, 0x01, //         Input (Constant)
        0xC0,       //       End Collection

        // Consumer control: one 16-bit usage per report. Media keys and the
        // device's own notifications (settings changed, record and stage
        // changes, key down and up) travel here.
        0x05, 0x0C,                   // Usage Page (Consumer)
        0x09, 0x01,                   // Usage (Consumer Control)
        0xA1, 0x01,                   // Collection (Application)
        0x85, 0x03,                   //   Report ID 3
        0x19, 0x00,                   //   Usage Minimum 0
        0x2A, 0xFF, 0xFF,             //   Usage Maximum 0xFFFF
        0x15, 0x00,                   //   Logical Minimum 0
        0x27, 0xFF, 0xFF, 0x00, 0x00, //   Logical Maximum 0xFFFF
        0x75, 0x10,                   //   Report Size 16
        0x95, 0x01,                   //   Report Count 1
        0x81, 0x00,                   //   Input (Data, Array)
        0xC0,                         // End Collection

        // Vendor command collection: 63 data bytes each way.
        0x06, 0x1C, 0xFF, // Usage Page (Vendor 0xFF1C)
        0x09, 0x92,       // Usage 0x92
        0xA1, 0x01,       // Collection (Application)
        0x85, 0x04,       //   Report ID 4
        0x09, 0x01,       //   Usage 1
        0x15, 0x00,       //   Logical Minimum 0
        0x26, 0xFF, 0x00, //   Logical Maximum 255
        0x75, 0x08,       //   Report Size 8
        0x95, 0x3F,       //   Report Count 63
        0x81, 0x02,       //   Input (Data, Variable, Absolute)
        0x09, 0x02,       //   Usage 2
        0x95, 0x3F,       //   Report Count 63
        0x91, 0x02,       //   Output (Data, Variable, Absolute)
        0xC0,             // End Collection
    };
    return descriptor;
}

const std::vector<std::uint8_t> &HeadsetDescriptor()
{
    static const std::vector<std::uint8_t> descriptor = {
        0x05, 0x0C, // Usage Page (Consumer)
        0x09, 0x01, // Usage (Consumer Control)
        0xA1, 0x01, // Collection (Application)

        // Its buttons and notifications: one 16-bit consumer usage.
        0x85, 0x01,                   // Report ID 1
        0x19, 0x00,                   // Usage Minimum 0
        0x2A, 0xFF, 0xFF,             // Usage Maximum 0xFFFF
        0x15, 0x00,                   // Logical Minimum 0
        0x27, 0xFF, 0xFF, 0x00, 0x00, // Logical Maximum 0xFFFF
        0x75, 0x10,                   // Report Size 16
        0x95, 0x01,                   // Report Count 1
        0x81, 0x00,                   // Input (Data, Array)

        // Command frames, 63 data bytes each way.
        0x85, 0x04,       // Report ID 4
        0x06, 0x1C, 0xFF, // Usage Page (Vendor 0xFF1C)
        0x09, 0x01,       // Usage 1
        0x15, 0x00,       // Logical Minimum 0
        0x26, 0xFF, 0x00, // Logical Maximum 255
        0x75, 0x08,       // Report Size 8
        0x95, 0x3F,       // Report Count 63
        0x81, 0x02,       // Input (Data, Variable, Absolute)
        0x09, 0x02,       // Usage 2
        0x95, 0x3F,       // Report Count 63
        0x91, 0x02,       // Output (Data, Variable, Absolute)

        // Light reports: 16 bytes out.
        0x85, 0xFF, // Report ID 0xFF
        0x09, 0x03, // Usage 3
        0x95, 0x10, // Report Count 16
        0x91, 0x02, // Output (Data, Variable, Absolute)
        0xC0,       // End Collection
    };
    return descriptor;
}
