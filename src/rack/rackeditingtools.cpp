/*
 * Keeps one function pointer for each of the two editing windows and calls it with the rack; a
 * null pointer makes the call do nothing, and installing again replaces it.
 */
#include "rack/rackeditingtools.h"

namespace {
RackEditingTools::Opener renameWindow = nullptr;
RackEditingTools::Opener spreadsheet = nullptr;

void openWith(RackEditingTools::Opener open, RackWindow* rack)
{
    if (open)
        open(rack);
}
} // namespace

void RackEditingTools::installRenameWindow(Opener open)
{
    renameWindow = open;
}

void RackEditingTools::installSpreadsheet(Opener open)
{
    spreadsheet = open;
}

void RackEditingTools::OpenRenameWindow(RackWindow* rack)
{
    openWith(renameWindow, rack);
}

void RackEditingTools::OpenSpreadsheet(RackWindow* rack)
{
    openWith(spreadsheet, rack);
}
