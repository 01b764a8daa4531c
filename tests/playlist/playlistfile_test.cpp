/*
 * Checks the playlist file format in both directions, and how a window treats its file when it
 * opens, saves and closes. Expected and damaged files are put together byte by byte, so a mistake
 * shared by the program's reader and writer cannot hide. A file is a head (first value, count,
 * cross-fade), the entries, and a tail with volume, geometry, toggles, device and channels. Most
 * tests load such bytes into a fresh window and look at its fields, its messages and the file left
 * on disk.
 */
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/settledgeometry.h"
#include "playlist/playlistentrylist.h"
#include "playlist/playlistfile.h"
#include "playlisttestsupport.h"
#include "support/windowsystemmoves.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <sys/stat.h>

namespace {

// Adds builders for the pieces of a file to the base fixture, which provides the window, the
// messages shown and the answers to confirmations. Tests delete and replace the window freely, but
// there is one fixture window at a time.
class PlaylistFileTest : public PlaylistTest {
protected:
    QString path(const QString& name) const { return documents() + "/" + name; }

    // The bytes of a file reference to `file`, as every writer stores it.
    static QByteArray reference(const QString& file)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        FileReference::write(file, writer);
        return bytes;
    }

    // One length byte, then the text: "Out" becomes 03 4f 75 74. The byte can count to 255 at
    // most, and the texts passed here are far shorter.
    static QByteArray pstring(const QByteArray& text) { return char(text.size()) + text; }

    // Replaces the fixture's window with a new one that has loaded these bytes, so nothing an
    // earlier file set can carry over. The file stays at path(name), where a test can read it
    // again after a save or close.
    PlayListWindow* open(const QByteArray& bytes, const QString& name = QStringLiteral("list"))
    {
        delete window.data();
        writeFile(path(name), bytes);
        window = new PlayListWindow;
        window->init(path(name));
        return window;
    }

    QByteArray read(const QString& file) const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The tail of a file: volume complement 55, geometry, toggles, device "Out", channels 3 and 4.
    static QByteArray tail()
    {
        // After the complement come the marker 452 (000001c4), then top 100, left 50, width 601
        // and height 500. The two toggles are Once, on, and Loop, off. These values differ from
        // each other so that fields read in the wrong order show.
        return QByteArray::fromHex("0037"
                                   "000001c4"
                                   "00000064"
                                   "00000032"
                                   "00000259"
                                   "000001f4"
                                   "01"
                                   "00")
               + pstring("Out") + QByteArray::fromHex("00030004");
    }
};

// After the first value 202 come zeros for count, cross-fade and volume complement, then the
// marker 452. Top 50 and left 16 are stored in that order although they are set the other way
// round here, followed by width 601 and height 470.
TEST_F(PlaylistFileTest, AnEmptyPlaylistSavesToTheExactBytes)
{
    window->setLeft(16);
    window->setTop(50);
    window->soundOutputDevice = QStringLiteral("Desk");
    window->myFile = path("empty");
    ASSERT_TRUE(window->SavePlayList());
    const QByteArray expected = QByteArray::fromHex("00ca"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "000001c4"
                                                    "00000032"
                                                    "00000010"
                                                    "00000259"
                                                    "000001d6"
                                                    "00"
                                                    "00"
                                                    "04")
                                + QByteArray("Desk")
                                + QByteArray::fromHex("0000"
                                                      "0000");
    EXPECT_EQ(read(path("empty")).toHex(), expected.toHex());
    // The fixed part is 8 bytes up to the volume, 4 for the marker, 16 of geometry, 2 toggles, 1
    // length byte and 4 for the channels: 35. Only the device name, 4 bytes here, adds to it.
    EXPECT_EQ(expected.size(), 35 + 4);
}

// Cuts are stored as whole tenths of a second: 1.25 becomes 12 (000c) with the rest dropped, and
// -0.05 becomes 0. A pause and a delay name no file, so their reference is a length of zero with
// nothing after it.
TEST_F(PlaylistFileTest, EntriesAreWrittenWithTheirMarkersReferencesAndTenths)
{
    const QString sound = writeFile(path("tone.wav"), "RIFF");
    window->AddFile(sound, QStringLiteral("Tone"), 1.25, -0.05);
    window->AddPause();
    window->AddFile(QString(), QStringLiteral("DELAY PLAYBACK 30"), 0, 0);
    window->myFile = path("entries");
    ASSERT_TRUE(window->SavePlayList());
    const QByteArray bytes = read(path("entries"));
    const QByteArray expected = QByteArray::fromHex("00ca"
                                                    "0003"
                                                    "0000")
                                + QByteArray::fromHex("00ca") + pstring("Tone") + reference(sound)
                                + QByteArray::fromHex("000c"
                                                      "0000")
                                + QByteArray::fromHex("00ca") + pstring("PAUSE PLAYBACK")
                                + QByteArray::fromHex("00000000"
                                                      "0000"
                                                      "0000")
                                + QByteArray::fromHex("00ca") + pstring("DELAY PLAYBACK 30")
                                + QByteArray::fromHex("00000000"
                                                      "0000"
                                                      "0000");
    // Only the head and the entries are compared; the tail after them depends on the window's size
    // and place.
    EXPECT_EQ(bytes.left(expected.size()).toHex(), expected.toHex());
    EXPECT_FALSE(window->dirty);
}

// Reads a file of each first value, 202 and 201, and checks fields from its beginning to its end.
// Since the fields have no fixed offsets, a right channel number at the very end shows that
// everything before it was read with the right length.
TEST_F(PlaylistFileTest, HandBuiltFilesOpenAsTheyStand)
{
    const QString sound = writeFile(path("tone.wav"), "RIFF");
    const QByteArray v202 = QByteArray::fromHex("00ca"
                                                "0003"
                                                "0004")
                            + QByteArray::fromHex("00ca") + pstring("Tone") + reference(sound)
                            + QByteArray::fromHex("000c"
                                                  "0005")
                            + QByteArray::fromHex("00ca") + pstring("PAUSE PLAYBACK")
                            + QByteArray::fromHex("00000000"
                                                  "0000"
                                                  "0000")
                            + QByteArray::fromHex("00ca") + pstring("DELAY PLAYBACK 30")
                            + QByteArray::fromHex("00000000"
                                                  "0000"
                                                  "0000")
                            + tail();
    open(v202);
    ASSERT_EQ(window->numFiles(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("list"));
    EXPECT_EQ(window->entries[0].file, sound);
    // Tenths turn back into seconds: 12 gives 1.2 and 5 gives 0.5.
    EXPECT_DOUBLE_EQ(window->entries[0].startPlayTime, 1.2);
    EXPECT_DOUBLE_EQ(window->entries[0].endPlayTime, 0.5);
    EXPECT_TRUE(window->entries[1].isPause());
    EXPECT_TRUE(window->entries[2].isDelay());
    // A delay has no field for its length; the 30 comes from the end of its title.
    EXPECT_EQ(window->entries[2].duration, 30);
    EXPECT_EQ(window->crossFadeTime, 4);
    EXPECT_EQ(window->EditCrossFade->text(), QStringLiteral("4"));
    // The file holds the volume as its distance from 255, so the stored 55 gives 255 - 55 = 200.
    EXPECT_EQ(window->VolumeSlider->value(), 200);
    EXPECT_EQ(window->Top(), 100);
    EXPECT_EQ(window->Height(), 500);
    EXPECT_TRUE(window->OnceButton->isChecked());
    EXPECT_FALSE(window->LoopPlaylistButton->isChecked());
    EXPECT_EQ(window->soundOutputDevice, QStringLiteral("Out")) << "an absent device is kept";
    EXPECT_EQ(window->leftCh, 3);
    EXPECT_EQ(window->EditRightChannel->text(), QStringLiteral("4"));
    EXPECT_FALSE(window->dirty);
    EXPECT_FALSE(window->readFailed);
    EXPECT_TRUE(messages.shown.isEmpty());

    // A file that starts with 201 has no cross-fade in its head and no cuts after an entry's
    // reference, so both come out as zero. Its entries still begin with 00ca.
    const QByteArray v201 = QByteArray::fromHex("00c9"
                                                "0001")
                            + QByteArray::fromHex("00ca") + pstring("Old") + reference(sound) + tail();
    open(v201);
    ASSERT_EQ(window->numFiles(), 1);
    EXPECT_EQ(window->entries[0].startPlayTime, 0.0);
    EXPECT_EQ(window->EditCrossFade->text(), QStringLiteral("0"));
    EXPECT_EQ(window->leftCh, 3);
}

// A record of `file` as stored, with the identity given: `known` false marks
// one made before the file existed.
QByteArray recordOf(const QString& file, bool known, quint64 inode, qint64 size)
{
    QByteArray record;
    QBuffer buffer(&record);
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    const QByteArray pathBytes = file.toUtf8();
    writer.writeBytes("VLNK");
    writer.writeUInt8(1);
    // The flag is the other way round from the parameter: 0 for a known file, 1 for one that did
    // not exist yet, whose identity fields are then written as zeros by the caller and the lines
    // below.
    writer.writeUInt8(known ? 0 : 1);
    writer.writeUInt16(quint16(pathBytes.size()));
    writer.writeBytes(pathBytes);
    writer.writeUInt64(known ? 1 : 0);
    writer.writeUInt64(inode);
    writer.writeInt64(size);
    writer.writeInt64(known ? 7 : 0);
    // The record is built first because its length goes in front of it. That length leaves out its
    // own four bytes: with a path of 20 bytes the record is 40 + 20 = 60, and 64 bytes are
    // returned.
    QByteArray stored;
    QBuffer out(&stored);
    out.open(QIODevice::WriteOnly);
    BigEndianWriter length(&out);
    length.writeInt32(qint32(record.size()));
    return stored + record;
}

// Saving a long list looked at every entry's file on disk again; a record
// read that still names the entry's file is written back as it was read,
// and only a record that no longer holds is made anew.
TEST_F(PlaylistFileTest, ASavedListWritesBackEachReferenceThatStillHolds)
{
    // The file is 4 bytes long, while the first record claims inode 42 and size 99. A reference
    // made anew would hold other numbers, so getting the same bytes back proves the record was
    // kept and not rebuilt.
    const QString sound = writeFile(path("tone.wav"), "RIFF");
    QDir().mkpath(path("old"));
    // The reference is taken while the file is still in the old folder, and the rename then makes
    // its path stale. The entry has to be found at its new place, and the save has to write a
    // reference to that place.
    const QByteArray beforeTheMove = reference(writeFile(path("old/moved.wav"), "RIFF"));
    ASSERT_TRUE(QFile::rename(path("old/moved.wav"), path("moved.wav")));
    const struct {
        const char* name;
        QByteArray read;
        QByteArray written;
    } cases[] = {
        {"a record that names the file found", recordOf(sound, true, 42, 99), recordOf(sound, true, 42, 99)},
        {"a record made before the file existed", recordOf(sound, false, 0, 0), reference(sound)},
        {"a record of a file moved since", beforeTheMove, reference(path("moved.wav"))},
    };
    for (const auto& c : cases) {
        const QByteArray head = QByteArray::fromHex("00ca"
                                                    "0001"
                                                    "0000")
                                + QByteArray::fromHex("00ca") + pstring("Tone");
        const QByteArray cuts = QByteArray::fromHex("0000"
                                                    "0000");
        open(head + c.read + cuts + tail());
        ASSERT_EQ(window->numFiles(), 1) << c.name;
        ASSERT_TRUE(window->SavePlayList()) << c.name;
        // The head is the same in all cases, so the reference starts at head.size(). The cuts are
        // compared along with it, because a reference of the wrong length would push them out of
        // place.
        EXPECT_EQ(read(path("list")).mid(head.size(), c.written.size() + cuts.size()).toHex(), (c.written + cuts).toHex())
            << c.name;
    }
}

// Rows rebuilt for every entry read made a long list take minutes to open.
TEST_F(PlaylistFileTest, ALongListBuildsItsRowsOnceWhenOpened)
{
    const QString sound = writeFile(path("tone.wav"), "RIFF");
    PlaylistFileData data;
    for (int k = 0; k < 500; ++k)
        data.entries.append({QByteArray("Take ") + QByteArray::number(k), sound, 0.0, 0.0});
    writeFile(path("long"), PlaylistFile::write(data));
    delete window.data();
    // The window is made without open() so that the counter can be connected before init() fills
    // the table.
    window = new PlayListWindow;
    int rowBuilds = 0;
    QObject::connect(window->EntryList->model(), &QAbstractItemModel::rowsInserted, [&rowBuilds] { ++rowBuilds; });
    window->init(path("long"));
    ASSERT_EQ(window->numFiles(), 500);
    // The model signals once for each block of rows inserted, so one signal for 500 entries means
    // they went in together.
    EXPECT_EQ(rowBuilds, 1);
    EXPECT_EQ(window->EntryList->item(499, 1)->text(), QStringLiteral("Take 499"));
    // The start time adds up the entries before it: 499 times 10 s is 4990 s, which is 1 hour, 23
    // minutes and 10 seconds.
    EXPECT_EQ(window->EntryList->item(499, 2)->text(), QStringLiteral("01:23:10")) << "499 entries of 10 s before it";
}

// Each case breaks the file at another place. Entries that were read whole before the break stay
// in the window, the user gets one message, and the file on disk must keep its bytes even when the
// window has something to save.
TEST_F(PlaylistFileTest, DamagedAndHostileFilesOpenWhatTheyHoldAndAreNeverWrittenBack)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 entries;
    };
    // A whole entry of 25 bytes. Its first 5 are the marker, the title's length and the letters
    // "PA", so the case that cuts it there breaks off inside the title.
    const QByteArray entry = QByteArray::fromHex("00ca") + pstring("PAUSE PLAYBACK")
                             + QByteArray::fromHex("00000000"
                                                   "0000"
                                                   "0000");
    // Counts and reference lengths are signed: 8000 is -32768, ffff is -1 and 7fffffff is
    // 2147483647. A negative count gives no entries even where whole ones follow, and a length
    // beyond the data, such as ff for a title of one byte, ends the reading instead of being
    // waited for or allocated on its word.
    const Case cases[] = {
        {"truncated in the tail",
         QByteArray::fromHex("00ca"
                             "0001"
                             "0000")
             + entry + QByteArray::fromHex("00"),
         1},
        {"truncated in an entry",
         QByteArray::fromHex("00ca"
                             "0002"
                             "0000")
             + entry + entry.left(5),
         1},
        {"a count with no data",
         QByteArray::fromHex("00ca"
                             "7fff"
                             "0000"),
         0},
        {"a negative count",
         QByteArray::fromHex("00ca"
                             "8000"
                             "0000"),
         0},
        {"a count of FF FF before whole entries and tail",
         QByteArray::fromHex("00ca"
                             "ffff"
                             "0000")
             + entry + entry + entry + tail(),
         0},
        {"a count of 80 00 before a whole entry and tail",
         QByteArray::fromHex("00ca"
                             "8000"
                             "0000")
             + entry + tail(),
         0},
        {"a huge reference",
         QByteArray::fromHex("00ca"
                             "0001"
                             "0000"
                             "00ca"
                             "01"
                             "41"
                             "7fffffff"
                             "0000"),
         0},
        {"a negative reference",
         QByteArray::fromHex("00ca"
                             "0001"
                             "0000"
                             "00ca"
                             "01"
                             "41"
                             "ffffffff"
                             "0000"),
         0},
        {"a title longer than the data",
         QByteArray::fromHex("00ca"
                             "0001"
                             "0000"
                             "00ca"
                             "ff"
                             "41"),
         0},
        {"one byte", QByteArray::fromHex("00"), 0},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        open(c.bytes);
        EXPECT_EQ(window->numFiles(), c.entries) << c.name;
        EXPECT_TRUE(window->readFailed) << c.name;
        EXPECT_EQ(messages.shown.size(), 1) << c.name;
        // An unsaved size would normally give the close a reason to write, so this tests that a
        // failed read outweighs it.
        window->sizeDirty = true;
        window->close();
        EXPECT_EQ(read(path("list")), c.bytes) << c.name << ": not written back";
    }
}

// Beyond the largest playlist the format holds a file is damage, whatever
// its head. The file is sparse, so the test costs no disk.
TEST_F(PlaylistFileTest, AFileLargerThanAnyPlaylistIsDamage)
{
    const QByteArray whole = QByteArray::fromHex("00ca"
                                                 "0000"
                                                 "0000")
                             + tail();
    writeFile(path("huge"), whole);
    // The largest size allowed and one byte more are the two sides of the limit. At the limit, the
    // zeros that follow the tail do no harm. Beyond it the content is still read, so the volume is
    // right in both cases, but the result is marked as not complete.
    for (const qint64 size : {PlaylistFile::maxFileBytes, PlaylistFile::maxFileBytes + 1}) {
        ASSERT_TRUE(QFile::resize(path("huge"), size));
        const PlaylistFileRead read = PlaylistFile::readFile(path("huge"), QString());
        ASSERT_EQ(read.outcome, PlaylistFileRead::Outcome::read) << size;
        EXPECT_EQ(read.data.volumeComplement, 55) << size;
        EXPECT_EQ(read.data.complete, size <= PlaylistFile::maxFileBytes) << size;
    }
}

// Neither is a regular file, so each gives an empty list and a message of its own; the messages
// add up over the two tries.
TEST_F(PlaylistFileTest, ADirectoryOrAFifoInPlaceOfTheFileIsRefused)
{
    QDir().mkpath(path("folder"));
    window->init(path("folder"));
    EXPECT_EQ(window->numFiles(), 0);
    EXPECT_EQ(messages.shown.size(), 1);
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    delete window.data();
    window = new PlayListWindow;
    window->init(path("fifo"));
    EXPECT_EQ(window->numFiles(), 0);
    EXPECT_EQ(messages.shown.size(), 2);
}

// The first case has values just outside the bounds, the second values just inside: top 41 is
// taken and 30 is not, width 601 and 600, height 64 and 63. In the third, width 700 is not applied
// beside a height of 12001, though top and left are.
TEST_F(PlaylistFileTest, TheGeometryIsAppliedOnlyWithinItsBounds)
{
    struct Case {
        const char* name;
        qint32 top, left, width, height;
        bool top_, left_, width_, height_; // applied
    };
    const Case cases[] = {
        {"top 30, left -5, width 600, height 63", 30, -5, 600, 63, false, false, false, false},
        {"top 41, left 0, width 601, height 64", 41, 0, 601, 64, true, true, true, true},
        {"height 12001, width 700", 50, 10, 700, 12001, true, true, false, false},
    };
    for (const Case& c : cases) {
        delete window.data();
        window = new PlayListWindow;
        // 7 for both stands for "not touched": no case stores it, so a place that is still 7 after
        // loading was not taken from the file.
        window->setTop(7);
        window->setLeft(7);
        const int width = window->Width(), height = window->Height();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter w(&buffer);
        // The head is 202 with no entries and no cross-fade, followed by volume complement 0 and
        // the marker 452, without which the four values written next would not be read as
        // geometry.
        w.writeInt16(202), w.writeInt16(0), w.writeInt16(0), w.writeInt16(0), w.writeInt32(452);
        w.writeInt32(c.top), w.writeInt32(c.left), w.writeInt32(c.width), w.writeInt32(c.height);
        // The rest of the tail: both toggles off, an empty device name and both channels 0.
        buffer.write(QByteArray::fromHex("0000"
                                         "00"
                                         "00000000"));
        writeFile(path("geometry"), bytes);
        window->init(path("geometry"));
        EXPECT_EQ(window->Top(), c.top_ ? c.top : 7) << c.name;
        EXPECT_EQ(window->Left(), c.left_ ? c.left : 7) << c.name;
        EXPECT_EQ(window->Width(), c.width_ ? c.width : width) << c.name;
        EXPECT_EQ(window->Height(), c.height_ ? std::min(c.height, 1200) : height) << c.name;
    }
}

// Qt sets WA_Moved when a program gives a window its position, and without it the window system
// chooses the place. The attribute therefore tells whether the stored place was used, even though
// the window is never shown.
TEST_F(PlaylistFileTest, AWindowNotYetShownTakesItsStoredPlaceOnlyWhereItFitsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The last case starts 300 left of the screen's right edge with a width of 601, so it would
    // reach 300 pixels beyond it. Its top is the same as in the accepted case, which leaves the
    // width as the only reason to refuse it.
    const struct {
        const char* name;
        qint32 top, left;
        bool placed;
    } cases[] = {
        {"at the top of the screen", 20, 100, false},
        {"below the top", 60, 30, true},
        {"partly beyond the right edge", 60, screen.right() - 300, false},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter w(&buffer);
        w.writeInt16(202), w.writeInt16(0), w.writeInt16(0), w.writeInt16(0), w.writeInt32(452);
        w.writeInt32(c.top), w.writeInt32(c.left), w.writeInt32(601), w.writeInt32(300);
        buffer.write(QByteArray::fromHex("0000"
                                         "00"
                                         "00000000"));
        writeFile(path("placed"), bytes);
        delete window.data();
        window = new PlayListWindow;
        window->init(path("placed"));
        EXPECT_EQ(window->testAttribute(Qt::WA_Moved), c.placed) << c.name;
        if (c.placed) {
            EXPECT_EQ(QPoint(window->Left(), window->Top()), QPoint(c.left, c.top)) << c.name;
        }
        // The size is judged apart from the place: height 300 is applied in the cases where the
        // position is refused too.
        EXPECT_EQ(window->Height(), 300) << c.name;
    }
}

// The marker is 0 here and the toggles follow it directly. Only 10 bytes are left after it, so a
// reader that still took 16 bytes of geometry would run out of data and report a failed read.
TEST_F(PlaylistFileTest, AMarkerOtherThan452SkipsTheGeometry)
{
    open(QByteArray::fromHex("00ca"
                             "0000"
                             "0000"
                             "0000"
                             "00000000"
                             "01"
                             "01")
         + pstring("Dev")
         + QByteArray::fromHex("0002"
                               "0009"));
    EXPECT_TRUE(window->OnceButton->isChecked());
    EXPECT_TRUE(window->LoopPlaylistButton->isChecked());
    EXPECT_EQ(window->soundOutputDevice, QStringLiteral("Dev"));
    EXPECT_EQ(window->rightCh, 9);
    EXPECT_FALSE(window->readFailed);
}

// Two saves fail for different reasons, a folder that does not exist and a list that is too long.
// Both must leave the list marked as changed, so that closing still offers to save it.
TEST_F(PlaylistFileTest, AFailedSaveKeepsTheOldFileAndTheChanges)
{
    const QByteArray old = QByteArray::fromHex("00ca"
                                               "0000"
                                               "0000")
                           + tail();
    open(old);
    window->myFile = documents() + "/missing folder/list";
    window->AddPause();
    EXPECT_FALSE(window->SavePlayList());
    EXPECT_TRUE(window->dirty);
    EXPECT_EQ(messages.shown.size(), 1);

    window->myFile = path("list");
    // The list already holds the pause added above, so these copies bring it to one more than
    // maxEntries.
    for (int i = 0; i < PlaylistFile::maxEntries; ++i)
        window->entries.append(window->entries.front());
    EXPECT_FALSE(window->SavePlayList()) << "more entries than the file can count";
    // The refusal must come before the file is touched, since the path is now that of the good old
    // file.
    EXPECT_EQ(read(path("list")), old);
    EXPECT_TRUE(window->dirty);
}

// Each of the 300 characters takes two bytes in UTF-8, 600 in all, while the title's length byte
// can hold 255. A cut at 255 would split a character, so 254 bytes remain, which is 127
// characters.
TEST_F(PlaylistFileTest, OverlongTextsAndFieldsAreCutNotWrapped)
{
    window->AddFile(QString(), QString(300, QChar(0x00e9)), 4000.0, 0);
    window->EditCrossFade->setText(QStringLiteral("99999"));
    window->myFile = path("long");
    ASSERT_TRUE(window->SavePlayList());
    const QByteArray bytes = read(path("long"));
    // The cross-fade follows the first value and the count, at offset 4. 99999 does not fit in 16
    // bits and is held at 32767 (7fff); wrapped, it would come out as some unrelated number.
    EXPECT_EQ(bytes.mid(4, 2).toHex(), QByteArray("7fff")) << "cross-fade clamped";
    // Offset 8 is the title's length byte, after 6 bytes of head and the entry's 2-byte marker.
    EXPECT_EQ(quint8(bytes[8]), 254) << "title cut at a character boundary";
    // The cut in follows 9 bytes, the title's 254 and the 4 of an empty reference. 4000 s would be
    // 40000 tenths, more than the 32767 the field can hold.
    EXPECT_EQ(bytes.mid(9 + 254 + 4, 2).toHex(), QByteArray("7fff")) << "cut in clamped";
}

// An unchanged list closes without a question or a write. A changed one asks, and the answer
// decides: Cancel keeps the window open, Action saves the list and lets it close.
TEST_F(PlaylistFileTest, ClosingAsksOnlyForChangesAndKeepsTheWindowWhenCancelled)
{
    open(QByteArray::fromHex("00ca"
                             "0000"
                             "0000")
         + tail());
    const QByteArray before = read(path("list"));
    window->close();
    EXPECT_TRUE(confirmation.questions.isEmpty());
    EXPECT_EQ(read(path("list")), before);

    open(QByteArray::fromHex("00ca"
                             "0000"
                             "0000")
         + tail());
    build({"a.wav"});
    window->PlayButton_Action();
    window->dirty = true;
    // Closing stops playback before it asks, so after a cancel the window is still there but
    // silent. The sequencer must be running again by then, or the list that was kept could no
    // longer move on.
    confirmation.answer = EditingConfirmation::Answer::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(confirmation.questions.size(), 1);
    EXPECT_EQ(confirmation.questions.front().message,
              QStringLiteral("Do you want to save changes to this playlist before closing?"));
    EXPECT_FALSE(window->playing);
    EXPECT_FALSE(player(0)->playing);
    ASSERT_NE(window->sequencer, nullptr) << "the sequencer runs again";
    EXPECT_TRUE(window->sequencer->isActive());

    confirmation.answer = EditingConfirmation::Answer::Action;
    EXPECT_TRUE(window->close());
    // The save wrote the entry added by build(), so the file can no longer equal the empty list
    // read at the start.
    EXPECT_NE(read(path("list")), before);
}

TEST_F(PlaylistFileTest, ACancelledSaveDialogKeepsThePlaylistOnItsFile)
{
    // Stands in for the dialogs and answers each with an empty string, the way a cancelled one
    // does. It keeps the title it was given, which proves that the save dialog was really asked
    // for.
    struct NoAnswer : FileDialogs {
        QString SaveFile(const QString&, const QString&, const QString& title) override
        {
            asked = title;
            return {};
        }
        QString OpenFile(const QString&) override { return {}; }
        QString SelectFolder(const QString&, const QString&, const QString&) override { return {}; }
        QString asked;
    } dialogs;
    application->setFileDialogs(&dialogs);
    open(QByteArray::fromHex("00ca"
                             "0000"
                             "0000")
         + tail());
    // The action reports true although nothing was chosen, so its result does not tell a cancel
    // from a save. What counts is that the list keeps its path.
    EXPECT_TRUE(window->_FileSavePlaylist_Action());
    EXPECT_EQ(dialogs.asked, QStringLiteral("Playlist file name"));
    EXPECT_EQ(window->myFile, path("list"));
    // The application holds a pointer to the local object above, so it has to be taken back before
    // the test returns.
    application->setFileDialogs(nullptr);
}

// The window manager moves a window it has just mapped; a list merely
// looked at must close without being rewritten. The operator's move later
// still marks the place unsaved.
TEST_F(PlaylistFileTest, OnlyTheOperatorsMoveMarksThePlaceUnsaved)
{
    window->show();
    QCoreApplication::processEvents();
    moveAsTheWindowSystem(*window, QPoint(7, 9));
    EXPECT_FALSE(window->sizeDirty) << "the window manager's placement";
    // Settling ends the time in which a move counts as the window system's own placement. The same
    // kind of move made after it is taken as the operator's.
    window->settledGeometry->settle();
    moveAsTheWindowSystem(*window, QPoint(30, 20));
    EXPECT_TRUE(window->sizeDirty) << "the operator's move";
}

// Deleting a long list's cells at once stalled the close: the table leaves
// the window with it and goes over the passes that follow.
TEST_F(PlaylistFileTest, AClosedListsTableGoesOverTheFollowingPasses)
{
    build({"a.wav", "PAUSE", "b.wav"});
    // The guarded pointer turns null when the table is destroyed, so the test can ask whether it
    // still exists without touching freed memory.
    const QPointer<PlaylistEntryList> table = window->EntryList;
    ASSERT_EQ(table->rowCount(), 3);
    delete window.data();
    ASSERT_FALSE(table.isNull()) << "not deleted with the window";
    // Without a parent the table no longer dies with the window, and it must be hidden too,
    // because a visible widget without a parent would appear as a window of its own.
    EXPECT_EQ(table->parent(), nullptr);
    EXPECT_FALSE(table->isVisible());
    // Each call is one pass of the event loop. The loop stops as soon as the table is gone, and
    // ten passes are the most that three rows may take.
    for (int pass = 0; pass < 10 && table; ++pass)
        QCoreApplication::processEvents();
    EXPECT_TRUE(table.isNull());
}

} // namespace
