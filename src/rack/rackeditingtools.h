#pragma once

class RackWindow;

// The windows that two rack editing commands open, the rack-name window and
// the spreadsheet view, which the rack tools provide and install here when
// they come up. Without one installed the command opens nothing.
class RackEditingTools {
public:
    using Opener = void (*)(RackWindow* rack);

    static void installRenameWindow(Opener open);
    static void installSpreadsheet(Opener open);
    static void OpenRenameWindow(RackWindow* rack);
    static void OpenSpreadsheet(RackWindow* rack);
};
