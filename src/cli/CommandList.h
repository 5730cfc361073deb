// The commands of vornelctl: one line per command group. A group lives in a
// source file of its own that defines
//     int Run<Name>Command(CCliContext &context, const std::vector<std::string> &args);
// (args are the words after the command name) and is listed here as
//     VORNEL_COMMAND("name", Run<Name>Command, "ARGS", "what it does")
// No include guard: Commands.cpp includes this file twice.
VORNEL_COMMAND("list", RunListCommand, "",
               "connected supported devices: family, connection, firmware, battery")
VORNEL_COMMAND("hid", RunHidCommand, "", "every HID collection interface present")
VORNEL_COMMAND("monitor", RunMonitorCommand, "", "print hot-plug events until interrupted")
VORNEL_COMMAND("udev-rules", RunUdevRulesCommand, "",
               "print the udev rule that gives the logged-in user access to the devices")
VORNEL_COMMAND("profile", RunProfileCommand,
               "FAMILY list|new|copy|rename|delete|select|import|export|reset ...",
               "the family's profiles (files only)")
VORNEL_COMMAND("macro", RunMacroCommand, "FAMILY list|import|export|delete ...",
               "the family's macros (files only)")
VORNEL_COMMAND("info", RunFamilyInfoCommand, "FAMILY",
               "the decoded information block (keyboard, mouse, mousepad)")
VORNEL_COMMAND("get", RunFamilyGetCommand, "FAMILY",
               "the settings read back from the device, as NAME=VALUE lines set takes back")
VORNEL_COMMAND("set", RunFamilySetCommand, "FAMILY NAME=VALUE ... [-]",
               "change settings and write them to the device; - reads NAME=VALUE lines from "
               "standard input; set FAMILY --help lists the settings and their ranges")
VORNEL_COMMAND("keys", RunFamilyKeysCommand, "keyboard|mouse",
               "the keys or buttons, their key slots and assignments")
VORNEL_COMMAND("bind", RunFamilyBindCommand,
               "keyboard|mouse POSITION NAME-KEY|TYPE,P1,P2 [--force]",
               "assign a function to a button and write the key table (--force: take the "
               "mouse's only left click away)")
VORNEL_COMMAND("shoot", RunShootCommand, "mouse send", "send the four shooting patterns")
VORNEL_COMMAND("colors", RunColorsCommand, "keyboard GROUP",
               "the keyboard's custom colour group GROUP (0-9), per key position")
VORNEL_COMMAND("paint", RunPaintCommand, "keyboard GROUP POSITION=RRGGBB ...",
               "paint keys of the keyboard's custom colour group GROUP")
VORNEL_COMMAND("eq", RunEqCommand, "headset save NAME | headset delete NAME",
               "save the current equaliser bands as a custom curve, or delete one")
VORNEL_COMMAND("stream", RunStreamCommand, "keyboard|mouse|mousepad SECONDS",
               "run the device's lighting and push its light frames for SECONDS")
VORNEL_COMMAND("help", RunHelpCommand, "[COMMAND [FAMILY]]",
               "help on a command; help set FAMILY lists the family's settings")
VORNEL_COMMAND("man", RunManCommand, "[vornelctl|vornel]",
               "print the manual page, in roff, made from the same tables as the help")
VORNEL_COMMAND("event", RunEventCommand, "NAME [EFFECT [VARIANT]]",
               "a game event: every device shows EFFECT (or flashes) for 5 s")
