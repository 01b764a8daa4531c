#include "app/menubar.h"
#include "app/shelltestsupport.h"
#include "support/apptest.h"

#include <QAction>
#include <QDir>
#include <memory>
#include <numeric>

namespace {

class RackRegistryTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        racksFolder = documents() + "/VelmoraRacks";
        QDir().mkpath(racksFolder);
        application->setOurRacksFolder(racksFolder);
        application->setNumRacks(50);
        for (int i = 0; i < 50; ++i) {
            application->setRackName(i, "Untitled " + QString::number(i + 1));
            application->setRackAtMenuPosition(i, i + 1);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < App::rackSlots; ++i)
            application->setRack(i, nullptr);
        AppTest::TearDown();
        standIns.clear();
    }
    // Registers a test window as the rack with this index and brings it to the front, so a
    // following step starts from the rack added last. standIns keeps ownership; the pointer is
    // valid until TearDown.
    TestWindow* standInRack(int rackIndex)
    {
        standIns.emplace_back(AddStandInRack(*application, rackIndex));
        application->windowStack().showAndRaise(standIns.back().get());
        return standIns.back().get();
    }
    QString rackItemText(int position) { return application->menuBar().RackItem(position)->text(); }

    QString racksFolder;
    std::vector<std::unique_ptr<TestWindow>> standIns;
};

// A rack file begins Int16 101, Int16 75 and the rack's name as a length byte
// and its bytes.
TEST_F(RackRegistryTest, ReadRackTitleTakesTheNameFromTheFileHead)
{
    struct Case {
        const char* name;
        int rackIndex;
        const char* fileName;
        QByteArray bytes;
        QString expected;
        bool exists;
    };
    // Each case has an index of its own, so no earlier file can lend it a name. The length byte
    // counts bytes, not letters: 06 covers three two-byte UTF-8 letters. In "name cut short" the
    // length 0a promises ten bytes but two follow, so the default name stays. "Rack 70" must not
    // be taken for the file of rack 7.
    const Case cases[] = {
        {"plain", 0, "Rack 1", QByteArray::fromHex("0065004b0853747564696f2041ffff"), "Studio A", true},
        {"other letter case", 4, "rack 5", QByteArray::fromHex("0065004b044e657773"), "News", true},
        {"UTF-8", 1, "Rack 2", QByteArray::fromHex("0065004b06c3a9c3a9c3a9"),
         QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9"), true},
        {"not UTF-8", 2, "Rack 3", QByteArray::fromHex("0065004b03e9e9e9"), QString::fromLatin1("\xe9\xe9\xe9"), true},
        {"name cut short", 3, "Rack 4", QByteArray::fromHex("0065004b0a4162"), "Untitled 4", false},
        {"empty file", 5, "Rack 6", QByteArray(), "Untitled 6", false},
        {"no file", 6, "Rack 70", QByteArray::fromHex("0065004b0141"), "Untitled 7", false},
    };
    for (const Case& c : cases) {
        writeFile(racksFolder + "/" + c.fileName, c.bytes);
        application->ReadRackTitle(c.rackIndex);
        EXPECT_EQ(application->rackNames()[c.rackIndex], c.expected) << c.name;
        EXPECT_EQ(application->rackExists()[c.rackIndex], c.exists) << c.name;
    }
}

TEST_F(RackRegistryTest, AFolderOrAMissingRacksFolderNamesNothing)
{
    QDir().mkpath(racksFolder + "/Rack 8");
    application->ReadRackTitle(7);
    EXPECT_EQ(application->rackNames()[7], "Untitled 8");
    // This file would give rack 9 a name, but the folder is changed before the read, so the
    // default must stay.
    writeFile(racksFolder + "/Rack 9", QByteArray::fromHex("0065004b0141"));
    application->setOurRacksFolder(documents() + "/Missing");
    application->ReadRackTitle(8);
    EXPECT_EQ(application->rackNames()[8], "Untitled 9");
}

TEST_F(RackRegistryTest, TheExactNameWinsOverOtherLetterCases)
{
    // Needs a file system that tells letter cases apart, or both writes would reach one file.
    writeFile(racksFolder + "/RACK 10", QByteArray::fromHex("0065004b0155"));
    writeFile(racksFolder + "/Rack 10", QByteArray::fromHex("0065004b0145"));
    EXPECT_EQ(application->FindRackFile(9), racksFolder + "/Rack 10");
}

TEST_F(RackRegistryTest, RackItemsShowTheNamesInMenuOrder)
{
    application->setRackName(2, "Rock & Roll");
    application->setRackName(0, "Studio A");
    // Position 0 gets rack number 3, which is index 2, so "Rock & Roll" comes first. Its ampersand
    // is doubled because Qt reads a single one as the mark of a mnemonic.
    application->setRackAtMenuPosition(0, 3);
    application->setRackAtMenuPosition(1, 1);
    application->setRackAtMenuPosition(2, 2);
    application->UpdateAllRackMenuItems();
    EXPECT_EQ(rackItemText(0), "Rock && Roll");
    EXPECT_EQ(rackItemText(1), "Studio A");
    EXPECT_EQ(rackItemText(2), "Untitled 2");
    EXPECT_EQ(rackItemText(49), "Untitled 50");

    application->SetRackMenuItemToText(1, "Loading");
    EXPECT_EQ(rackItemText(1), "Loading");
    EXPECT_EQ(application->rackNames()[0], "Studio A");
    application->SetRackMenuItem(1);
    EXPECT_EQ(rackItemText(1), "Studio A");
}

TEST_F(RackRegistryTest, OnlyAPermutationOfTheRackNumbersIsKeptAsTheMenuOrder)
{
    const QString reset = "There was a problem with the order of the racks, they have been reset to the default "
                          "order. You can select Organize Racks from the Management menu to change the order. Error=";
    struct Case {
        const char* name;
        std::function<void(QVector<qint64>&)> change;
        QStringList shown;
        bool kept;
    };
    // The numbers 1 to 50 add up to 1275, and the message ends in the sum found. "one short" has
    // 49 twice and no 50, giving 1274. "0 and 51" and "duplicate" still give 1275, so the sum
    // alone cannot reveal them. An order of zeros is reset without a message.
    const Case cases[] = {
        {"reversed", [](QVector<qint64>& o) { std::reverse(o.begin(), o.begin() + 50); }, {}, true},
        {"one short", [](QVector<qint64>& o) { o[49] = 49; }, {reset + "1274"}, false},
        {"all zero", [](QVector<qint64>& o) { std::fill(o.begin(), o.begin() + 50, 0); }, {}, false},
        {"0 and 51",
         [](QVector<qint64>& o) {
             o[0] = 0;
             o[49] = 51;
         },
         {reset + "1275"},
         false},
        {"duplicate",
         [](QVector<qint64>& o) {
             o[0] = 2;
             o[2] = 2;
         },
         {reset + "1275"},
         false},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        QVector<qint64> order(51, 0);
        std::iota(order.begin(), order.begin() + 50, 1);
        c.change(order);
        application->setPreference(&Preferences::rackMenuOrder, order);
        application->SanityCheckRackMenuOrder();
        QVector<qint64> expected(51, 0);
        std::iota(expected.begin(), expected.begin() + 50, 1);
        EXPECT_EQ(application->preferences().rackMenuOrder, c.kept ? order : expected) << c.name;
        EXPECT_EQ(messages.shown, c.shown) << c.name;
    }
}

TEST_F(RackRegistryTest, NextAndPreviousDoNothingWithoutRacks)
{
    application->SelectNextRack();
    application->SelectPreviousRack();
    EXPECT_EQ(application->windowStack().front(), nullptr);
    EXPECT_EQ(application->GetCurrentRack(), nullptr);
}

TEST_F(RackRegistryTest, NextAndPreviousStepThroughRackIndexesAndWrapAround)
{
    TestWindow* rack1 = standInRack(0);
    TestWindow* rack7 = standInRack(6);
    // Added last, so the steps start at index 2: forward to 6, round to 0, on to 2, then back to 0
    // and round to 6. The order of adding plays no part.
    TestWindow* rack3 = standInRack(2);
    rack7->hide(); // closed by the user: still stepped to
    const auto front = [&] { return application->windowStack().front(); };
    application->SelectNextRack();
    EXPECT_EQ(front(), rack7);
    application->SelectNextRack();
    EXPECT_EQ(front(), rack1);
    application->SelectNextRack();
    EXPECT_EQ(front(), rack3);
    application->SelectPreviousRack();
    EXPECT_EQ(front(), rack1);
    application->SelectPreviousRack();
    EXPECT_EQ(front(), rack7);
    // Only addresses are compared; the object is a TestWindow and must not be used as a
    // RackWindow.
    EXPECT_EQ(application->GetCurrentRack(), reinterpret_cast<RackWindow*>(rack7));
}

TEST_F(RackRegistryTest, AFrontWindowThatIsNoRackCountsAsRackIndexZero)
{
    TestWindow* rack1 = standInRack(0);
    TestWindow* rack3 = standInRack(2);
    TestWindow playlist;
    application->windowStack().add(&playlist);
    application->windowStack().showAndRaise(&playlist);
    EXPECT_EQ(application->GetCurrentRack(), nullptr);
    // Counting from index 0, the next rack is index 2, and the previous one, after wrapping, is
    // index 2 as well, so both steps reach rack3.
    application->SelectNextRack();
    EXPECT_EQ(application->windowStack().front(), rack3);
    application->windowStack().showAndRaise(&playlist);
    application->SelectPreviousRack();
    EXPECT_EQ(application->windowStack().front(), rack3);
    Q_UNUSED(rack1);
}

TEST_F(RackRegistryTest, WithOneWindowNextAndPreviousDoNothing)
{
    TestWindow* rack1 = standInRack(0);
    rack1->hide();
    application->SelectNextRack();
    EXPECT_FALSE(rack1->isVisible());
}

} // namespace
