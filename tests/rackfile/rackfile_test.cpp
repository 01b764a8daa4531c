/*
 * Tests whole rack files through real rack windows: opening, saving, closing, quitting and backing
 * up. File contents come from disk with rackFileBytes or from memory with bodyOf, which lets a
 * test alter a body and write it as another rack's file before opening that rack. Such a body is a
 * head with the format number, the cart count and the name, then one record per cart, then 20
 * closing bytes. Indexes start at 0 while file names and default titles start at 1, so index 5 is
 * the file Rack 6 with the title Untitled 6.
 */
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "support/rackfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace {

class RackFileTest : public RackTest {
protected:
    // Quits with the rack open, so its window goes for good.
    void quitRack(int index)
    {
        // Quitting changes what close does: it may write a backup, which a plain close does not.
        // The flag is cleared again below, so racks opened later in the test are not affected.
        application->setQuitting(true);
        application->racks()[index]->close();
        // Deletions requested with deleteLater wait for the event loop. Sending them by hand
        // destroys the window before the caller opens the rack again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->setQuitting(false);
    }

    // Writes the rack into memory, so the file on disk stays as it is.
    QByteArray bodyOf(RackWindow& rack)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        rack.WriteRackData(writer);
        return buffer.data();
    }
};

TEST_F(RackFileTest, OpeningANewRackWritesItsFileAndReadsItBack)
{
    RackWindow* rack = openRack(2);
    ASSERT_NE(rack, nullptr);
    const QByteArray bytes = rackFileBytes(2);
    // 19 bytes of head, 75 empty records of 1048 and 20 bytes at the end: 19 + 78600 + 20 = 78639.
    ASSERT_EQ(bytes.size(), 78639);
    // Format 0065, 75 carts as 004b and a name of 0a, or 10, bytes: 2 + 2 + 1 + 10 + 2 + 2 makes
    // 19.
    EXPECT_EQ(bytes.left(19).toHex(), QByteArray("0065004b0a556e7469746c656420330001"
                                                 "0000"));
    // A cart that was never set has volume 255 as 00ff, the grey 200 as 00c8 for each colour
    // channel and a fade rate of 1.
    const QByteArray firstRecordHead = QByteArray::fromHex("0065"
                                                           "00"
                                                           "00ff"
                                                           "00"
                                                           "0000"
                                                           "00c800c800c8"
                                                           "000000"
                                                           "0001"
                                                           "00"
                                                           "000000000000"
                                                           "0000"
                                                           "0000"
                                                           "00000000"
                                                           "0000"
                                                           "0000"
                                                           "0000"
                                                           "0000");
    EXPECT_EQ(bytes.mid(19, firstRecordHead.size()).toHex(), firstRecordHead.toHex());
    // After the 19 bytes of head, 6 bytes lead to the modifiers of a record with empty texts, and
    // the MIDI channel lies 160 further on.
    EXPECT_EQ(bytes.mid(19 + 6 + 160, 3).toHex(), QByteArray("000100")) << "channel 0 as 1, log flag on";
    EXPECT_EQ(bytes.right(4).toHex(), QByteArray("00000000")) << "talk volume 0";
    EXPECT_EQ(rack->windowTitle(), QStringLiteral("Untitled 3"));
    EXPECT_EQ(rack->numCarts, 75);
    // The list has one entry more than there are carts; index 75 has no cart behind it and gives
    // null.
    EXPECT_EQ(rack->carts().size(), 76);
    EXPECT_EQ(rack->cart(75), nullptr);
    for (int i = 0; i < 75; ++i) {
        const CartClass& c = *rack->cart(i);
        EXPECT_TRUE(c.volume == 255 && c.fadeRate == 1 && c.cartMode == 1 && c.LogFilePlay) << i;
        EXPECT_EQ(c.buttonColor, QColor(200, 200, 200)) << i;
        EXPECT_EQ(c.cartNum, i);
        EXPECT_EQ(c.rackNum, 2);
    }
    // -1 stands for no cart, as none has been used yet.
    EXPECT_EQ(rack->lastCartNum(), -1);
    EXPECT_EQ(rack->queuedCart, -1);
    EXPECT_EQ(rack->lastActiveCart, -1);
}

// One setting and the cart that carries it: set runs before the save and holds after the
// reopening, both on cartIndex.
struct SettingCase {
    const char* name;
    int cartIndex;
    std::function<void(CartClass&)> set;
    std::function<bool(const CartClass&)> holds;
};

TEST_F(RackFileTest, ASavedRackReopensWithItsSettings)
{
    // The cases use different carts, so the settings cannot hide one another. Cart 74 is the last
    // record, and the title and hot key set on earlier carts lengthen their records by 6 and 1
    // bytes, so it reads correctly only if the reader has kept in step.
    const std::vector<SettingCase> cases = {
        {"title", 0, [](CartClass& c) { c.title = QStringLiteral("Jingle"); },
         [](const CartClass& c) { return c.title == QStringLiteral("Jingle"); }},
        {"hot key", 1, [](CartClass& c) { c.hotkey = QStringLiteral("j"); },
         [](const CartClass& c) { return c.hotkey == QStringLiteral("j"); }},
        {"volume", 2, [](CartClass& c) { c.volume = 99; }, [](const CartClass& c) { return c.volume == 99; }},
        {"colours", 3,
         [](CartClass& c) {
             c.buttonColor = QColor(1, 2, 3);
             c.textColor = QColor(4, 5, 6);
         },
         [](const CartClass& c) { return c.buttonColor == QColor(1, 2, 3) && c.textColor == QColor(4, 5, 6); }},
        {"fade rate", 4, [](CartClass& c) { c.fadeRate = 12; }, [](const CartClass& c) { return c.fadeRate == 12; }},
        {"in and out points", 5,
         [](CartClass& c) {
             c.startOffset = 2;
             c.endOffset = 3;
             c.startOffsetFraction = 0.5;
         },
         [](const CartClass& c) { return c.startOffset == 2 && c.endOffset == 3 && c.startOffsetFraction == 0.5; }},
        {"loop, one shot, abort", 6, [](CartClass& c) { c.looping = c.oneShot = c.abort = true; },
         [](const CartClass& c) { return c.looping && c.oneShot && c.abort; }},
        {"MIDI", 7,
         [](CartClass& c) {
             c.MidiNote = 1064;
             c.MidiNoteChannel = 3;
         },
         [](const CartClass& c) { return c.MidiNote == 1064 && c.MidiNoteChannel == 3; }},
        {"log flag off", 8, [](CartClass& c) { c.LogFilePlay = false; },
         [](const CartClass& c) { return !c.LogFilePlay; }},
        {"repeat and queue", 74,
         [](CartClass& c) {
             c.repeatPeriod = 60;
             c.queueCartPlayback = true;
         },
         [](const CartClass& c) { return c.repeatPeriod == 60 && c.queueCartPlayback; }},
    };
    RackWindow* rack = openLoadedRack(4);
    for (const SettingCase& test : cases)
        test.set(*rack->cart(test.cartIndex));
    rack->rackName = QStringLiteral("Morning show");
    rack->cartMode = 2;
    rack->cartSize = 1;
    rack->talkVolume = 35;
    rack->setGeometry(40, 60, 1000, 800);
    // A failed save would leave the old file, and the checks after reopening would say nothing
    // about the settings.
    ASSERT_TRUE(rack->FileSaveRack());
    // The window has to be gone, or openRack could bring back the one in memory, with its settings
    // intact, instead of reading the file.
    quitRack(4);
    ASSERT_EQ(application->racks()[4], nullptr);

    rack = openRack(4);
    for (const SettingCase& test : cases)
        EXPECT_TRUE(test.holds(*rack->cart(test.cartIndex))) << test.name;
    EXPECT_EQ(rack->windowTitle(), QStringLiteral("Morning show"));
    EXPECT_EQ(rack->cartMode, 2);
    // No case touches cart 9, so its mode comes from the rack's.
    EXPECT_EQ(rack->cart(9)->cartMode, 2);
    EXPECT_EQ(rack->cart(9)->width(), 237);
    EXPECT_EQ(rack->talkVolume, 35);
    EXPECT_EQ(rack->savedWidth, 1000);
    EXPECT_EQ(rack->savedXPos, 40);
    EXPECT_EQ(rack->savedYPos, 60);
    EXPECT_EQ(rack->Width(), 1000) << "the saved geometry is applied on a screen that holds it";
}

TEST_F(RackFileTest, ANameReadFromTheFileIsWrittenBackAsItsBytes)
{
    RackWindow* rack = openRack(0);
    QByteArray bytes = bodyOf(*rack);
    const QByteArray latin1 = QByteArray::fromHex("4361666509"); // "Caf\xe9" with a tab: not UTF-8
    // Replaces the length byte and the ten bytes of Untitled 1, 11 in all, with a length of 5 and
    // five bytes. The name starts at 4, after the format number and the cart count.
    bytes.replace(4, 1 + 10, char(latin1.size()) + latin1);
    writeFile(rackFile(1), bytes);
    RackWindow* other = openRack(1);
    EXPECT_EQ(other->rackName, QString::fromLatin1(latin1));
    // Written from the second rack, so the name has been through a read and a write.
    EXPECT_EQ(bodyOf(*other).mid(4, 1 + latin1.size()), char(latin1.size()) + latin1);
}

TEST_F(RackFileTest, ACartCountBelow75ReadsThatManyRecords)
{
    RackWindow* rack = openRack(0);
    // The writer goes by numCarts, so the body holds 3 records and then the closing bytes.
    rack->numCarts = 3;
    rack->cart(1)->title = QStringLiteral("Second");
    const QByteArray three = bodyOf(*rack);
    writeFile(rackFile(1), three);
    RackWindow* other = openRack(1);
    EXPECT_EQ(other->numCarts, 3);
    EXPECT_EQ(other->cart(1)->title, QStringLiteral("Second"));
    // A smaller count is a valid file, not damage, so nothing is reported.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A damaged rack file and whether its carts' second record still lands.
struct DamageCase {
    const char* name;
    // Takes an intact body and returns the bytes to write as the file; cases that edit it take it
    // by value and change their own copy.
    std::function<QByteArray(const QByteArray& body)> damage;
};

TEST_F(RackFileTest, DamagedFilesOpenAreReportedAndKeptBeforeTheFirstOverwrite)
{
    RackWindow* source = openRack(0);
    // The four letters matter later: they move the first record's reference length to 19 + 4 + 6 +
    // 1038 = 1067, where one case overwrites it.
    source->cart(0)->title = QStringLiteral("Kept");
    const QByteArray body = bodyOf(*source);
    // Cutting at 7 leaves two bytes of the name. The first record is 1052 bytes with its title, so
    // 5000 falls in the fifth record. Taking off 6 bytes removes the talk volume and two bytes
    // before it. 012c is 300, and ff00 is -256 as a signed number. Extra bytes at the end count as
    // damage too.
    const std::vector<DamageCase> cases = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"cut in the head", [](const QByteArray& b) { return b.left(7); }},
        {"cut in a record", [](const QByteArray& b) { return b.left(5000); }},
        {"cut in the geometry", [](const QByteArray& b) { return b.left(b.size() - 6); }},
        {"count 300", [](QByteArray b) { return b.replace(2, 2, QByteArray::fromHex("012c")); }},
        {"negative count", [](QByteArray b) { return b.replace(2, 2, QByteArray::fromHex("ff00")); }},
        {"hostile alias length",
         [](QByteArray b) { return b.replace(19 + 4 + 6 + 1038, 4, QByteArray::fromHex("7ffffff0")); }},
        {"random bytes",
         [](const QByteArray&) {
             // Computed by a fixed formula, so each run meets the same bytes; the largest product,
             // 3999 * 7919, stays far below the int limit.
             QByteArray r;
             for (int i = 0; i < 4000; ++i)
                 r += char((i * 7919) >> 3);
             return r;
         }},
        {"another format number", [](QByteArray b) { return b.replace(0, 2, QByteArray::fromHex("0066")); }},
        {"bytes after the end", [](const QByteArray& b) { return b + QByteArray("notes kept by hand"); }},
    };
    // Each case opens a rack of its own, so a window or backup from one case cannot answer for the
    // next.
    int index = 10;
    for (const DamageCase& test : cases) {
        messages.shown.clear();
        const QByteArray damaged = test.damage(body);
        writeFile(rackFile(index), damaged);
        // Taken before opening, so the count at the end covers the opening and both saves.
        const QStringList before = backups();
        RackWindow* rack = openRack(index);
        ASSERT_NE(rack, nullptr) << test.name;
        ASSERT_EQ(messages.shown.size(), 1) << test.name;
        EXPECT_EQ(rackFileBytes(index), damaged) << test.name << ": not overwritten on opening";
        ASSERT_TRUE(rack->FileSaveRack()) << test.name;
        // Index 10 is Rack 11. The number and the text after it are matched together, so files
        // kept for other racks are left out.
        const QStringList added = QStringList(backups()).filter(QStringLiteral("Rack ") + QString::number(index + 1)
                                                                + QStringLiteral("-unreadable-"));
        ASSERT_EQ(added.size(), 1) << test.name;
        QFile kept(application->ourBackupRacksFolder() + QLatin1Char('/') + added.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged) << test.name;
        // By now the file on disk is the one just saved, so a second save has nothing more to
        // keep.
        rack->FileSaveRack();
        EXPECT_EQ(backups().size(), before.size() + 1) << test.name << ": kept once";
        EXPECT_EQ(messages.shown.size(), 1) << test.name << ": told once";
        ++index;
    }
}

TEST_F(RackFileTest, AFileWithoutAReadableHeadOpensAsABlankRackOf75Carts)
{
    // In these files the head itself cannot be used: three bytes end inside the count, seven end
    // inside the name, and ff00 gives a negative count.
    const std::vector<DamageCase> cases = {
        {"three bytes", [](const QByteArray&) { return QByteArray::fromHex("006500"); }},
        {"cut in the name", [](const QByteArray& b) { return b.left(7); }},
        {"negative count", [](QByteArray b) { return b.replace(2, 2, QByteArray::fromHex("ff00")); }},
    };
    RackWindow* source = openRack(0);
    const QByteArray body = bodyOf(*source);
    int index = 20;
    for (const DamageCase& test : cases) {
        const QByteArray damaged = test.damage(body);
        writeFile(rackFile(index), damaged);
        RackWindow* rack = openRack(index);
        // ASSERT, because the checks below reach for cart 7, which a rack with fewer carts may not
        // have.
        ASSERT_EQ(rack->numCarts, 75) << test.name;
        const CartClass& c = *rack->cart(7);
        // Carts lie in rows of five: 7 is 1 * 5 + 2, so column 2 of row 1, both counted from 0.
        EXPECT_TRUE(c.xPos == 2 && c.yPos == 1 && c.cartNum == 7 && c.rackNum == index) << test.name;
        EXPECT_TRUE(c.volume == 255 && c.fadeRate == 1 && c.file.isEmpty() && !c.m) << test.name;
        EXPECT_EQ(c.buttonColor, QColor(200, 200, 200)) << test.name;
        EXPECT_TRUE(c.acceptDrops()) << test.name;
        EXPECT_EQ(rack->carts().size(), 76) << test.name;
        EXPECT_EQ(rack->windowTitle(), QStringLiteral("Untitled %1").arg(index + 1)) << test.name;
        EXPECT_EQ(rackFileBytes(index), damaged) << test.name << ": the file stays until the first save";

        ASSERT_TRUE(rack->FileSaveRack()) << test.name;
        const QByteArray saved = rackFileBytes(index);
        EXPECT_EQ(saved.mid(2, 2).toHex(), QByteArray("004b")) << test.name << ": saved with 75 carts";
        // 75 records of 1048 bytes are 78600, and the head and closing bytes come on top.
        EXPECT_GT(saved.size(), 75 * 1048) << test.name;
        const QStringList kept = QStringList(backups()).filter(QStringLiteral("Rack %1-unreadable-").arg(index + 1));
        ASSERT_EQ(kept.size(), 1) << test.name;
        QFile original(application->ourBackupRacksFolder() + QLatin1Char('/') + kept.first());
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), damaged) << test.name;
        ++index;
    }
}

TEST_F(RackFileTest, AFifoStandingAsARackFileNeverBlocksAndIsMovedAsideBeforeTheSave)
{
    // mkfifo does not create folders, so the path has to be there first.
    QDir().mkpath(application->ourRacksFolder());
    // Opening a FIFO for reading normally waits until some process opens it for writing. None does
    // here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(rackFile(5)).constData(), 0600), 0);
    application->ReadRackTitle(5);
    EXPECT_EQ(application->rackNames()[5], QStringLiteral("Untitled 6"));
    // The format query has to return 0 for the FIFO instead of waiting on it.
    EXPECT_EQ(App::DocumentFormatOf(rackFile(5)), 0);
    RackWindow* rack = openRack(5);
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(rack->numCarts, 75);
    EXPECT_EQ(rack->windowTitle(), QStringLiteral("Untitled 6"));
    ASSERT_TRUE(rack->FileSaveRack());
    EXPECT_TRUE(QFileInfo(rackFile(5)).isFile());
    // QDir lists a FIFO only with the System filter, so Files alone would find nothing.
    const QStringList moved = QDir(application->ourBackupRacksFolder())
                                  .entryList({QStringLiteral("Rack 6-unreadable-*")}, QDir::System | QDir::Files);
    EXPECT_EQ(moved.size(), 1) << "the FIFO itself, moved aside";
}

TEST_F(RackFileTest, QuittingWritesADatedBackupWhenAsked)
{
    application->setPreference(&Preferences::prefsBackupRacks, true);
    // A fixed clock makes the backup's name predictable: 2 January 2026, 03:04:05 becomes
    // 20260102030405.
    clock.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    openRack(6);
    // Index 7 is saved and closed without quitting, to contrast with index 6, which stays open
    // until the quit.
    openRack(7)->FileSaveRack();
    application->racks()[7]->close();
    EXPECT_TRUE(backups().isEmpty()) << "neither Save Rack nor a user close backs up";
    quitRack(6);
    EXPECT_EQ(backups(), QStringList{QStringLiteral("Rack 7-backup-20260102030405")});
    QFile backup(application->ourBackupRacksFolder() + QStringLiteral("/Rack 7-backup-20260102030405"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), rackFileBytes(6));
}

TEST_F(RackFileTest, AFailedSaveKeepsTheOldFileAndTheWindowOpen)
{
    RackWindow* rack = openRack(3);
    const QByteArray before = rackFileBytes(3);
    // The folder does not exist, so the save fails without any need to change permissions.
    rack->file = documents() + QStringLiteral("/missing folder/Rack 4");
    rack->close();
    // A window that closed now would take unsaved changes with it.
    EXPECT_TRUE(rack->isVisible());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().contains(QStringLiteral("could not be saved")));
    // Read from the rack's usual path, where the earlier file must stay as it was.
    EXPECT_EQ(rackFileBytes(3), before);
}

} // namespace
