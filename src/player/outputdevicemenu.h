#pragma once

#include <QString>

class OutputDevices;
class QComboBox;

// A device menu as every window shows it: row 0 the default output, then the
// listed devices; a stored name that no device has now gets a last row
// "<name> (not available)", so that only the user's choice of another row
// changes it. Every row carries the name it stands for. Once filled, the menu
// follows the list as devices come and go, and keeps the row chosen.
namespace OutputDeviceMenu {

// Fills the rows without raising the menu's change signals and selects the
// row of `name`: the first device of that name, else its not-available row.
void Fill(QComboBox& menu, const QString& defaultRow, OutputDevices* devices, const QString& name);
// The name the chosen row stands for; "" for the default row, or no row.
QString Chosen(const QComboBox& menu);

} // namespace OutputDeviceMenu
