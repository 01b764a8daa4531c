/*
 * Checks a combo box that offers output devices by name and keeps a stored name even when no
 * device bears it. Fill puts the default first, then the listed devices, then a row marked as not
 * available if the stored name is missing. Chosen turns the current row back into the name to
 * store, empty for the default. A filled menu stays tied to its list and is rebuilt when that list
 * reports a change.
 */
#include "player/outputdevicemenu.h"

#include "player/outputdevices.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

QStringList rows(const QComboBox& menu)
{
    QStringList texts;
    for (int row = 0; row < menu.count(); ++row)
        texts << menu.itemText(row);
    return texts;
}

// Fills the fields by hand with the empty default at 0 and lower-case names as uids. The signal
// comes last, because connected menus rebuild themselves from these fields when it arrives.
void setDevices(OutputDevices& devices, const QStringList& names)
{
    devices.numOutputComponents = names.size();
    devices.outputComponentNames = QStringList{QString()} + names;
    devices.outputComponentUIDs = QStringList{QString()};
    devices.outputComponentIDs = {0};
    for (qsizetype k = 1; k <= names.size(); ++k) {
        devices.outputComponentUIDs << names[k - 1].toLower();
        devices.outputComponentIDs << k;
    }
    emit devices.outputComponentsChanged();
}

TEST(OutputDeviceMenuTest, RowsSelectionAndTheNameEachRowStandsFor)
{
    OutputDevices devices;
    // With two equal names the first of them, row 1, is selected. Letter case counts, so desk
    // matches neither and gets a row of its own at 4, behind the three devices.
    setDevices(devices, {"Desk", "Booth", "Desk"});
    const struct {
        const char* stored;
        QStringList shown;
        int selected;
    } cases[] = {
        {"", {"Default", "Desk", "Booth", "Desk"}, 0},
        {"Desk", {"Default", "Desk", "Booth", "Desk"}, 1},
        {"Booth", {"Default", "Desk", "Booth", "Desk"}, 2},
        {"Studio-B", {"Default", "Desk", "Booth", "Desk", "Studio-B (not available)"}, 4},
        {"desk", {"Default", "Desk", "Booth", "Desk", "desk (not available)"}, 4},
    };
    for (const auto& c : cases) {
        QComboBox menu;
        int changes = 0;
        // Connected before Fill, so a signal let out while rows are added or selected would be
        // counted.
        QObject::connect(&menu, &QComboBox::currentIndexChanged, [&] { ++changes; });
        OutputDeviceMenu::Fill(menu, QStringLiteral("Default"), &devices, QString::fromLatin1(c.stored));
        EXPECT_EQ(rows(menu), c.shown) << c.stored;
        EXPECT_EQ(menu.currentIndex(), c.selected) << c.stored;
        EXPECT_EQ(OutputDeviceMenu::Chosen(menu), QString::fromLatin1(c.stored)) << "kept: " << c.stored;
        EXPECT_EQ(changes, 0) << "filling is no choice of the user's";
    }
    QComboBox menu;
    OutputDeviceMenu::Fill(menu, QStringLiteral("Default"), &devices, QStringLiteral("Studio-B"));
    menu.setCurrentIndex(2);
    EXPECT_EQ(OutputDeviceMenu::Chosen(menu), QStringLiteral("Booth"));
    menu.setCurrentIndex(0);
    EXPECT_EQ(OutputDeviceMenu::Chosen(menu), QString());
    OutputDeviceMenu::Fill(menu, QStringLiteral("Default"), nullptr, QStringLiteral("Studio-B"));
    EXPECT_EQ(rows(menu), QStringList({"Default", "Studio-B (not available)"})) << "no list";
}

TEST(OutputDeviceMenuTest, AFilledMenuFollowsTheListAndKeepsTheRowChosen)
{
    OutputDevices devices;
    setDevices(devices, {"Desk"});
    QComboBox waiting, chosen;
    OutputDeviceMenu::Fill(waiting, QStringLiteral("Default"), &devices, QStringLiteral("Studio-B"));
    OutputDeviceMenu::Fill(chosen, QStringLiteral("Default"), &devices, QStringLiteral("Studio-B"));
    // From here the menus differ: one waits on the missing Studio-B in row 2, the other stands on
    // Desk in row 1.
    chosen.setCurrentIndex(1);

    setDevices(devices, {"Desk", "Studio-B"});
    EXPECT_EQ(rows(waiting), QStringList({"Default", "Desk", "Studio-B"}));
    EXPECT_EQ(waiting.currentText(), QStringLiteral("Studio-B")) << "the device has come";
    EXPECT_EQ(chosen.currentText(), QStringLiteral("Desk")) << "the user's choice stays";

    setDevices(devices, {});
    EXPECT_EQ(rows(waiting), QStringList({"Default", "Studio-B (not available)"}));
    // Chosen gives the bare name, without the note that the row shows.
    EXPECT_EQ(OutputDeviceMenu::Chosen(waiting), QStringLiteral("Studio-B")) << "the device has gone, the name stays";
    EXPECT_EQ(OutputDeviceMenu::Chosen(chosen), QStringLiteral("Desk"));

    OutputDevices other;
    // Filling from another list must end the tie to the first one; otherwise the next change there
    // would show Studio-B as present.
    OutputDeviceMenu::Fill(waiting, QStringLiteral("Default"), &other, QStringLiteral("Studio-B"));
    setDevices(devices, {"Studio-B"});
    EXPECT_EQ(rows(waiting), QStringList({"Default", "Studio-B (not available)"}))
        << "only the list it was filled from";
    setDevices(other, {"Studio-B"});
    EXPECT_EQ(waiting.currentText(), QStringLiteral("Studio-B"));
}

} // namespace
