/*
 * Archives racks together with their sound files, extracts them again and checks the exact bytes,
 * the refusals and what damaged archives may do. The fixture puts fake dialogs and a fake
 * confirmation into the application, so each command gets its path, folder and answer without a
 * user. ManagementArchive only starts an ArchiveWriter, which the tests drive tick by tick until
 * its workers have finished. ManagementLoadfromArchive starts the way back, and finishLoading
 * completes it. An archive is the rack body, a block of zeros and one record per sound file, so
 * many expectations are built from bodyOf() plus bytes written out by hand.
 */
#include "common/bigendianwriter.h"
#include "prefs/progresswindow.h"
#include "rack/editingcursor.h"
#include "rackfile/archivewriter.h"
#include "support/fakeeditingconfirmation.h"
#include "support/fakefiledialogs.h"
#include "support/rackfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

// Gives an empty array for a file that cannot be opened, so a missing file and an empty one look
// the same to the caller.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes the calling thread has read from files so far.
qint64 bytesReadByThisThread()
{
    // Linux counts here per thread, so reads by worker threads stay out of the sum. The counter
    // includes bytes served from the cache, which makes the result independent of what was read
    // before.
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    // A negative result tells the caller that nothing could be measured; zero would pass for a
    // thread that read nothing.
    return -1;
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run. Random bytes do not shrink, so these files
    // take the stored path and not the compressed one.
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

class ArchiveTest : public RackTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the fakes are handed to the application that
        // the lines below use.
        RackTest::SetUp();
        application->setFileDialogs(&dialogs);
        // The default answer; a test that needs the other choice sets it before it extracts.
        confirmation.answer = EditingConfirmation::Answer::Action;
        application->setEditingConfirmation(&confirmation);
        QDir().mkpath(folder());
        QDir().mkpath(sounds());
    }

    void TearDown() override
    {
        // The editing cursor is set through a static call and would otherwise carry over to the
        // next test.
        EditingCursor::Set(Qt::ArrowCursor);
        RackTest::TearDown();
    }

    QString folder() const { return documents() + QStringLiteral("/extracted"); }
    QString sounds() const { return documents() + QStringLiteral("/sounds"); }
    QString archivePath() const { return documents() + QStringLiteral("/rack.arcv"); }

    // Hides the fixture's function of the same name, which takes a number. This one writes the
    // given bytes as they are, since archiving does not need a playable file.
    QString sound(const QString& name, const QByteArray& bytes) const
    {
        const QString path = sounds() + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }

    // Ticks until the archiver has finished, its workers included.
    static void runToTheEnd(ArchiveWriter& archiver)
    {
        // The ticks are given by hand instead of by the timer. The limit turns an archiver that
        // never ends into a failed check instead of a hanging run.
        for (int tick = 0; tick < 100000 && archiver.running(); ++tick)
            archiver.Action();
    }

    // Archives `rack` to archivePath() and runs its archiver to the end.
    void archive(RackWindow& rack)
    {
        dialogs.saveAnswer = archivePath();
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(rack.ManagementArchive());
        ASSERT_NE(rack.archiveWriter, nullptr);
        runToTheEnd(*rack.archiveWriter);
        ASSERT_FALSE(rack.archiveWriter->running());
    }

    // Writes the rack to memory in the form with which its archive begins. Two equal results also
    // mean that nothing stored in the body has changed, which the damage test uses.
    static QByteArray bodyOf(RackWindow& rack)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        rack.WriteRackData(writer);
        return buffer.data();
    }

    // Extracts the archive at archivePath() into `rack`.
    void unarchive(RackWindow& rack)
    {
        dialogs.openAnswer = archivePath();
        dialogs.folderAnswer = folder();
        EXPECT_TRUE(rack.ManagementLoadfromArchive());
        // The command only starts the loading; the carts and files may be checked after this.
        finishLoading(rack);
    }

    QStringList extracted() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    FakeFileDialogs dialogs;
    FakeEditingConfirmation confirmation;
};

TEST_F(ArchiveTest, ARackWithTwoSoundFilesComesBackWithTheirBytesInAnotherRack)
{
    const QByteArray speech = QByteArray("la la la la ").repeated(2000);
    // 24000 bytes that repeat and 5000 that are random, so one file goes through compression and
    // the other is stored.
    const QByteArray music = randomBytes(5000);
    RackWindow* source = openLoadedRack(0);
    source->cart(3)->file = sound(QStringLiteral("Intro.aiff"), speech);
    source->cart(3)->title = QStringLiteral("Morning intro");
    source->cart(60)->file = sound(QStringLiteral("Bed.mp3"), music);
    source->cart(60)->volume = 90;
    archive(*source);
    EXPECT_EQ(dialogs.proposed, QStringLiteral("Untitled.arcv"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();

    // With the originals gone, the bytes found later can only have come from the archive.
    QDir(sounds()).removeRecursively();
    RackWindow* target = openLoadedRack(4);
    unarchive(*target);
    // The prefix is the index of the receiving rack and the cart, two digits each: rack 4 and cart
    // 3 give 0403, although the archive came from rack 0.
    EXPECT_EQ(extracted(), (QStringList{QStringLiteral("0403_Intro.aiff"), QStringLiteral("0460_Bed.mp3")}));
    EXPECT_EQ(target->cart(3)->file, folder() + QStringLiteral("/0403_Intro.aiff"));
    EXPECT_EQ(contentOf(target->cart(3)->file), speech);
    EXPECT_EQ(target->cart(3)->title, QStringLiteral("Morning intro"));
    EXPECT_EQ(contentOf(target->cart(60)->file), music);
    EXPECT_EQ(target->cart(60)->volume, 90);
    EXPECT_TRUE(target->rackLoader->finished());
}

// The archive is the rack body, 1025 zero bytes and the records; a file that
// does not shrink is stored as it is, one that does is a zlib stream.
TEST_F(ArchiveTest, RecordsFollowTheBodyAndAZeroBlockStoredOrCompressed)
{
    RackWindow* rack = openLoadedRack(1);
    rack->cart(74)->file = sound(QStringLiteral("ab.wav"), QByteArray("\x01\x02\x03", 3));
    archive(*rack);
    const QByteArray body = bodyOf(*rack);
    const QByteArray bytes = contentOf(archivePath());
    ASSERT_GT(bytes.size(), body.size() + 1025);
    EXPECT_EQ(bytes.left(body.size()), body);
    EXPECT_EQ(bytes.mid(body.size(), 1025), QByteArray(1025, '\0'));
    // Cart 74 is 4A, the name has 6 bytes, two zero fields follow, then both lengths are 3 because
    // the bytes are stored unchanged, and last the three bytes themselves.
    const QByteArray stored = QByteArray::fromHex(
        "46494C45 0000004A 00000006 61622E776176 00000000 00000000 00000003 00000003 010203");
    EXPECT_EQ(bytes.mid(body.size() + 1025).toHex(), stored.toHex());

    rack->cart(74)->file = sound(QStringLiteral("ab.wav"), QByteArray(4000, 'a'));
    archive(*rack);
    // The body measured for the first archive still fits, because only the content of the file
    // changed and not its name.
    const QByteArray packed = contentOf(archivePath()).mid(body.size() + 1025);
    const QByteArray head = QByteArray::fromHex("46494C45 0000004A 00000006 61622E776176 00000000 00000000 00000FA0");
    EXPECT_EQ(packed.left(30).toHex(), head.toHex());
    // The fields before it take 4 + 4 + 4 + 6 + 4 + 4 + 4 = 30 bytes, so the stored length is at
    // 30 and the data begins at 34.
    const qint32 storedLength = qint32(qFromBigEndian<quint32>(packed.constData() + 30));
    EXPECT_LT(storedLength, 4000);
    EXPECT_EQ(packed.size(), 34 + storedLength);
    // qUncompress wants the unpacked size as four bytes in front of the zlib stream. The archive
    // keeps that size in a field of its own, so it is put back here: 0FA0 is 4000.
    EXPECT_EQ(qUncompress(QByteArray::fromHex("00000FA0") + packed.mid(34)), QByteArray(4000, 'a'));
}

TEST_F(ArchiveTest, AnEmptyRackArchivesItsBodyAfterSeventyFiveTicksAndItsCommit)
{
    RackWindow* rack = openLoadedRack(2);
    dialogs.saveAnswer = archivePath();
    rack->ManagementArchive();
    ArchiveWriter& archiver = *rack->archiveWriter;
    EXPECT_EQ(archiver.interval(), 10);
    // An empty cart takes one tick, so after 74 of them one cart is left and the archiver must
    // still show its progress.
    for (int tick = 0; tick < 74; ++tick)
        archiver.Action();
    ASSERT_NE(archiver.progress, nullptr);
    EXPECT_EQ(archiver.progress->windowTitle(), QStringLiteral("Archiving"));
    EXPECT_FALSE(QFileInfo::exists(archivePath())) << "only a finished archive takes its place";
    // The 75th tick deals with the last cart, but the commit is still under way, so running()
    // stays true.
    archiver.Action();
    // Waiting for the disk to hold a big archive would freeze the program.
    EXPECT_TRUE(archiver.running()) << "the archive took its place on the GUI thread";
    runToTheEnd(archiver);
    EXPECT_FALSE(archiver.running());
    EXPECT_FALSE(archiver.isActive());
    EXPECT_EQ(contentOf(archivePath()), bodyOf(*rack) + QByteArray(1025, '\0'));
}

// An empty record would later point the cart at an empty file instead of
// leaving it its reference.
TEST_F(ArchiveTest, AFileThatCannotBeReadGetsNoRecordAndIsNamedAfterwards)
{
    RackWindow* rack = openLoadedRack(0);
    // A folder exists as a path but cannot be read as a file, which gives a read error without
    // changing permissions.
    rack->cart(2)->file = sounds();
    archive(*rack);
    EXPECT_EQ(contentOf(archivePath()), bodyOf(*rack) + QByteArray(1025, '\0'));
    // Messages count carts from one, so index 2 is named as 3.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("The sound files of these carts could not be "
                                                         "read and are not in the archive: 3")});
}

TEST_F(ArchiveTest, ASecondArchiveWaitsUntilTheFirstIsFinished)
{
    RackWindow* rack = openLoadedRack(0);
    dialogs.saveAnswer = archivePath();
    rack->ManagementArchive();
    ArchiveWriter* first = rack->archiveWriter;
    rack->ManagementArchive();
    // Replacing the writer would cut off the first archive halfway, so the pointer must not
    // change.
    EXPECT_EQ(rack->archiveWriter, first);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("This rack is still being archived")});
}

TEST_F(ArchiveTest, AnArchiveThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    RackWindow* rack = openLoadedRack(0);
    // The parent folder does not exist, so the file cannot be created and no writer may remain.
    // The command still returns true.
    dialogs.saveAnswer = documents() + QStringLiteral("/missing/rack.arcv");
    EXPECT_TRUE(rack->ManagementArchive());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("The archive "))) << messages.shown[0].toStdString();
    EXPECT_EQ(rack->archiveWriter, nullptr);
}

TEST_F(ArchiveTest, UnarchiveIsRefusedWhileChangesAreLocked)
{
    RackWindow* rack = openLoadedRack(0);
    rack->cart(0)->title = QStringLiteral("Kept");
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    dialogs.openAnswer = archivePath();
    EXPECT_TRUE(rack->ManagementLoadfromArchive());
    // The lock is checked before anything is asked, so the user does not answer questions for a
    // command that cannot go on.
    EXPECT_TRUE(confirmation.questions.empty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("The ability to make changes")));
    EXPECT_EQ(rack->cart(0)->title, QStringLiteral("Kept"));
}

// Archives from elsewhere are not trusted: no record may write outside the
// chosen folder, allocate what the file does not hold, or crash the reader.
TEST_F(ArchiveTest, HostileRecordsWriteNothingOutsideTheFolder)
{
    struct Case {
        const char* name;
        QByteArray records; // hex
        QStringList files; // what the folder holds afterwards
        bool reported;
    };
    // S and a zlib stream of "abcd".
    const QByteArray packedFour = qCompress(QByteArray("abcd")).mid(4);
    // The stored length as eight hex digits, followed by the stream; the spaces are for reading
    // only, since fromHex skips them.
    const QByteArray zlibOfFour = QByteArray::number(packedFour.size(), 16).rightJustified(8, '0') + " "
                                  + packedFour.toHex();
    // Fields: tag, cart index, name length and name, creator, type, L, S, data.
    const QList<Case> cases{
        {"parent folder name",
         "46494C45 00000001 00000004 2E2E2F78 00000000 00000000 00000002 00000002 6869",
         {QStringLiteral("x")},
         false},
        {"absolute name",
         "46494C45 00000001 00000007 2F746D702F7878 00000000 00000000 00000000 00000000",
         {QStringLiteral("xx")},
         false},
        {"dot dot only", "46494C45 00000002 00000002 2E2E 00000000 00000000 00000000 00000000", {QStringLiteral("cart02")}, false},
        {"stored length beyond the file", "46494C45 00000001 00000001 61 00000000 00000000 7FFFFFFF 7FFFFFFF 00", {}, true},
        {"huge name length", "46494C45 00000001 7FFFFFF0 61", {}, true},
        {"negative length", "46494C45 00000001 00000001 61 00000000 00000000 00000004 FFFFFFFF", {}, true},
        {"inflates beyond its claimed size", "46494C45 00000001 00000001 61 00000000 00000000 00000003 " + zlibOfFour, {}, true},
        {"small stream claiming a huge file", "46494C45 00000001 00000001 61 00000000 00000000 7FFFFFFF " + zlibOfFour, {}, true},
        {"cart index outside the rack", "46494C45 00000063 00000001 61 00000000 00000000 00000000 00000000", {}, false},
        {"junk tail", "0102030405060708090A", {}, false},
        {"cut inside a record", "46494C45 00000001 00000009 6162", {}, true},
    };
    // A path in a name is cut to its last part, so "../x" ends up as x inside the folder, and a
    // name with nothing left becomes cart02. Lengths that are negative, beyond the file or at odds
    // with the stream refuse the archive. An index of 63 hex, 99, is outside the 75 carts and is
    // passed over without a message, as is a tail that is no record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder and no messages, so its results cannot come from
        // the case before.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        messages.shown.clear();
        RackWindow* rack = openLoadedRack(0);
        writeFile(archivePath(), bodyOf(*rack) + QByteArray(1025, '\0') + QByteArray::fromHex(c.records));
        // With this answer the files keep the names from the archive, without the rack and cart
        // prefix, so the names under test decide where they are written.
        confirmation.answer = EditingConfirmation::Answer::Alternate;
        unarchive(*rack);
        EXPECT_EQ(extracted(), c.files);
        // The place that "../x" would reach from the extraction folder.
        EXPECT_FALSE(QFileInfo::exists(documents() + QStringLiteral("/x")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/xx")));
        // A damaged record is found before anything changes: the archive is refused whole.
        const bool reported = messages.shown.size() > 1
                              && messages.shown.last().contains(QStringLiteral("cannot be unarchived"));
        EXPECT_EQ(reported, c.reported) << messages.shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ArchiveTest, ADamagedArchiveChangesNothingAndSaysWhatIsWrong)
{
    RackWindow* source = openLoadedRack(0);
    // Every title differs from the target's, so even one cart taken over from a damaged archive
    // would show in the comparison.
    for (int i = 0; i < 75; ++i)
        source->cart(i)->title = QStringLiteral("New %1").arg(i);
    source->rackName = QStringLiteral("Archived");
    source->cart(40)->file = sound(QStringLiteral("Late.wav"), randomBytes(3000));
    archive(*source);
    const QByteArray whole = contentOf(archivePath());
    const QByteArray body = bodyOf(*source);
    // 19 bytes of head, 29 whole records of 1056 bytes, then 500 bytes into the next one: 31143
    // bytes in all.
    const int cart30 = 19 + 29 * 1056 + 500; // inside the record of the thirtieth cart
    struct Case {
        const char* name;
        QByteArray bytes;
        QString problem;
    };
    const Case cases[] = {
        {"three bytes", QByteArray::fromHex("006500"), QStringLiteral("it ends inside the head of its rack")},
        {"cut inside cart 30", whole.left(cart30), QStringLiteral("it ends inside cart record 30 of 75")},
        {"cut in the zero block", whole.left(body.size() + 100), QStringLiteral("it ends before its sound files")},
        {"cut inside the sound file", whole.left(whole.size() - 10),
         QStringLiteral("sound file record 1 is cut short or damaged")},
    };
    RackWindow* target = openLoadedRack(1);
    target->cart(0)->title = QStringLiteral("Old");
    // Taken once, before the first case. The cases share this rack, so a change made by one would
    // also fail those after it.
    const QByteArray before = bodyOf(*target);
    for (const Case& c : cases) {
        writeFile(archivePath(), c.bytes);
        messages.shown.clear();
        unarchive(*target);
        ASSERT_EQ(messages.shown.size(), 2) << c.name << ": the warning of a long wait, then what is wrong";
        EXPECT_EQ(messages.shown.last(), QStringLiteral("The archive \"rack.arcv\" cannot be unarchived: ") + c.problem
                                             + QStringLiteral(". The rack has not been changed."))
            << c.name;
        EXPECT_EQ(bodyOf(*target), before) << c.name;
        // The title still counts the rack from one, index 1 being "Untitled 2", and has not become
        // "Archived".
        EXPECT_EQ(target->windowTitle(), QStringLiteral("Untitled 2")) << c.name;
        EXPECT_TRUE(extracted().isEmpty()) << c.name;
    }
    // The refused loads must not leave the rack unable to save, nor with a wrong number of carts:
    // 004b is 75.
    ASSERT_TRUE(target->FileSaveRack());
    EXPECT_EQ(rackFileBytes(1).mid(2, 2).toHex(), QByteArray("004b"));
}

TEST_F(ArchiveTest, ManagedFilesGoToTheManagedFolderWithoutAskingForAFolder)
{
    RackWindow* source = openLoadedRack(0);
    source->cart(5)->file = sound(QStringLiteral("Jingle.wav"), QByteArray("jingle"));
    archive(*source);
    // Switched on only after the archive is made, so the source keeps its own file and only the
    // extraction follows the preference.
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    RackWindow* target = openLoadedRack(1);
    unarchive(*target);
    EXPECT_EQ(dialogs.foldersAsked, 0);
    ASSERT_EQ(confirmation.questions.size(), 1);
    // With the folder fixed there is no second way to offer, so the question has no alternative
    // button.
    EXPECT_TRUE(confirmation.questions[0].alternateCaption.isEmpty());
    const QFileInfo file(target->cart(5)->file);
    EXPECT_EQ(file.absolutePath(), application->ourSandboxFilesFolder());
    // Only the ending and the folder are checked; the rest of the name is left open to the
    // program.
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(contentOf(file.filePath()), QByteArray("jingle"));
}

} // namespace

// A long file would hold every click, hot key and remote client for as long
// as it takes to read and compress.
TEST_F(ArchiveTest, SoundFilesAreReadAndCompressedOffTheGuiThread)
{
    // 4 MiB, large enough to stand out from the small reads that the GUI thread makes for itself.
    const QByteArray music = randomBytes(4 << 20);
    RackWindow* rack = openLoadedRack(0);
    rack->cart(5)->file = sound(QStringLiteral("Long.wav"), music);
    dialogs.saveAnswer = archivePath();
    // Taken before the command starts, so a read made while setting up the archiver counts as
    // well.
    const qint64 before = bytesReadByThisThread();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(rack->ManagementArchive());
    for (int tick = 0; tick < 100000 && rack->archiveWriter->running(); ++tick)
        rack->archiveWriter->Action();
    // Has to be taken before contentOf() below, which reads the whole archive on this thread.
    const qint64 read = bytesReadByThisThread() - before;
    ASSERT_FALSE(rack->archiveWriter->running());
    // A quarter of the file, 1 MiB, leaves room for other reads of this thread but not for reading
    // the sound.
    EXPECT_LT(read, music.size() / 4) << "the GUI thread read the sound file";
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(contentOf(archivePath()).contains(music)) << "a file that does not shrink is stored as it is";
}
