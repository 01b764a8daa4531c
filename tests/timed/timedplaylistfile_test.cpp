/*
 * Pins the stored form of a timed playlist and how a window loads, saves and closes with it. Files
 * are spelled out in hex: a format number, an entry count, the entries (marker, title, start, file
 * reference), then a trailer of marker, bounds, device name and two channels. Tests put a path in
 * myFile and save or read it, or go through openFile, then compare bytes, entries and geometry.
 * The fixture's messages, dialogs and confirmation record what the user was told or asked and hold
 * the prepared answers, so answers must be set before the action and loops clear the records
 * between cases.
 */
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "timed/timedplaylistfile.h"
#include "timed/timedtestsupport.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace {

class TimedFileTest : public TimedTest {
protected:
    // A file that cannot be opened gives the same empty array as an empty file, so a comparison
    // with expected bytes fails rather than stops the test.
    QByteArray contentOf(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the real FileReference writer into memory. Expected files therefore follow whatever
    // layout it produces, and these tests pin only where a reference stands, not its inner bytes.
    static QByteArray reference(const QString& path)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer writes straight into `bytes`, so the array is complete as soon as the writer
        // returns.
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        FileReference::write(path, writer);
        return bytes;
    }
    static QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

    // A timed list of `file` at each start (hex doubles) behind the count
    // `count` (hex), then the trailer every list ends with.
    static QByteArray listWithStarts(const char* count, std::initializer_list<const char*> starts, const QString& file)
    {
        // The count is not checked against the number of starts. A caller can pass "ffff" with two
        // whole entries to get a list whose head contradicts its body.
        QByteArray whole = hex("012d") + hex(count);
        // Each entry is marker 0065, then the title as a length byte and its text (01 41 is "A"),
        // then eight bytes of big-endian double, then the reference.
        for (const char* start : starts)
            whole += hex("0065"
                         "0141")
                     + hex(start) + reference(file);
        // The trailer is 25 bytes: 4 for the marker, 16 for top 100, left 20, width 500 and height
        // 400, 1 for an empty device name, and 2 for each channel. A test that cuts a list short
        // counts on that size.
        return whole
               + hex("000001c4"
                     "00000064"
                     "00000014"
                     "000001f4"
                     "00000190"
                     "00"
                     "0003"
                     "0004");
    }
    // An empty list whose trailer holds these bounds.
    static QByteArray boundsFile(qint32 top, qint32 left, qint32 width, qint32 height)
    {
        // Format number, a count of zero and the trailer marker: the eight bytes that come before
        // the bounds.
        QByteArray bytes = hex("012d0000000001c4");
        QBuffer buffer(&bytes);
        // Append starts at the end of those eight bytes. Plain WriteOnly would start at position 0
        // and overwrite them.
        buffer.open(QIODevice::Append);
        BigEndianWriter writer(&buffer);
        // The file stores top before left, the reverse of QRect's x and y. Swapping them here
        // would shift every expected place.
        for (qint32 v : {top, left, width, height})
            writer.writeInt32(v);
        // An empty device name and two zero channels, five bytes, complete the trailer so that the
        // reader does not take the list for a cut one.
        buffer.write(hex("00"
                         "0000"
                         "0000"));
        return bytes;
    }
};

// The length is 2 for the format number, 2 for the count and 25 for the trailer. The geometry 50,
// 60, 402, 298 comes back as 3c (top 60), 32 (left 50), 192 and 12a.
TEST_F(TimedFileTest, AnEmptyListIsTwentyNineBytes)
{
    TimedStartWindow* list = newList();
    list->setGeometry(50, 60, 402, 298);
    list->myFile = playlistPath(QStringLiteral("T1"));
    ASSERT_TRUE(list->SaveTimedList());
    EXPECT_EQ(contentOf(list->myFile).toHex(' '), hex("012d0000"
                                                      "000001c4"
                                                      "0000003c"
                                                      "00000032"
                                                      "00000192"
                                                      "0000012a"
                                                      "00"
                                                      "0000"
                                                      "0000")
                                                      .toHex(' '));
    // A successful save clears the mark for unsaved changes; a failed one leaves it set, as a
    // later test checks.
    EXPECT_FALSE(list->dirty);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Untitled"));
}

// The title is stored as a length byte and its bytes, 03 then 616263. The start is a double, so
// the half second survives: 3600.5 is 40ac2100 00000000.
TEST_F(TimedFileTest, AnEntryIsMarkerTitleStartAndFileReference)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    list->setGeometry(50, 60, 402, 298);
    list->AddFile(file, title("abc"), 3600.5);
    list->soundOutputDevice = QStringLiteral("Desk");
    // The channel numbers are taken from the text of the edit fields and stored as two-byte
    // integers, 3 as 0003. The device name has the same length byte form as a title.
    list->EditLeftChannel->setText(QStringLiteral("3"));
    list->EditRightChannel->setText(QStringLiteral("4"));
    list->myFile = playlistPath(QStringLiteral("T2"));
    ASSERT_TRUE(list->SaveTimedList());
    const QByteArray expected = hex("012d"
                                    "0001"
                                    "0065"
                                    "03616263"
                                    "40ac2100"
                                    "00000000")
                                + reference(file)
                                + hex("000001c4"
                                      "0000003c"
                                      "00000032"
                                      "00000192"
                                      "0000012a"
                                      "044465736b"
                                      "0003"
                                      "0004");
    EXPECT_EQ(contentOf(list->myFile).toHex(' '), expected.toHex(' '));
}

TEST_F(TimedFileTest, AHandBuiltFileOpensWithItsEntriesBoundsDeviceAndChannels)
{
    const QString file = sound(QStringLiteral("a.wav"), 2.0);
    // The entries stand out of time order on purpose: 40e51a80... is 43220 seconds and comes
    // first, 4059... is 100 seconds and comes second. The second title has length 0e, 14 bytes:
    // ten of "CART001002" and the four of "Cart" appended as text.
    const QByteArray bytes = hex("012d"
                                 "0002")
                             + hex("0065"
                                   "0141"
                                   "40e51a8000000000")
                             + reference(file)
                             + hex("0065"
                                   "0e43415254303031303032")
                             + "Cart" + hex("4059000000000000") + reference(QString())
                             + hex("000001c4"
                                   "00000064"
                                   "00000014"
                                   "000001f4"
                                   "00000190"
                                   "00"
                                   "0000"
                                   "ffff");
    const QString path = writeFile(playlistPath(QStringLiteral("Hand")), bytes);
    TimedStartWindow* list = openFile(path);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Hand Timed Playlist"));
    EXPECT_FALSE(list->dirty);
    ASSERT_EQ(list->numFiles(), 2) << "a cart entry stays even without its stored file";
    // Reading sorts by start time, so the entry stored second is now at index 0.
    EXPECT_EQ(list->entries[0].title, QByteArray("CART001002Cart"));
    EXPECT_EQ(list->entries[0].startTime, 100.0);
    EXPECT_EQ(list->entries[1].title, QByteArray("A"));
    EXPECT_EQ(list->entries[1].startTime, 43220.0);
    EXPECT_EQ(list->entries[1].file, file);
    // Stored as top 100, left 20, width 500, height 400, which QRect takes as x 20, y 100.
    EXPECT_EQ(list->geometry(), QRect(20, 100, 500, 400));
    EXPECT_EQ(list->EditLeftChannel->text(), QString());
    EXPECT_EQ(list->EditRightChannel->text(), QString());
    EXPECT_EQ(list->leftCh, 0);
    // ffff is read as a signed 16-bit number, hence -1.
    EXPECT_EQ(list->rightCh, -1) << "the stored value is kept though the field stays empty";
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(confirmation.questions.size(), 1) << "rack 2 has no window";

    // Saving writes the same bytes back, apart from the dropped nothing.
    list->myFile = playlistPath(QStringLiteral("Again"));
    ASSERT_TRUE(list->SaveTimedList());
    // The copy is opened in a further window, so what is compared has passed through both the
    // writer and the reader.
    TimedStartWindow* again = openFile(list->myFile);
    ASSERT_EQ(again->numFiles(), 2);
    EXPECT_EQ(again->entries[1].file, file);
    EXPECT_EQ(again->entries[0].title, QByteArray("CART001002Cart"));
}

// Rows rebuilt for every entry read, and the whole list sorted again each
// time, made a long list take hours to open.
TEST_F(TimedFileTest, ALongListBuildsItsRowsOnceAndComesInTheOrderOfAddingItsEntries)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedPlaylistFile::Contents contents;
    // Integer division gives runs of three equal times: entries 0, 1 and 2 start at 0, entries 3,
    // 4 and 5 at 60, up to 2940 for the last. Entries 7, 57 and 107 start at 14300, 9300 and 4300
    // instead, so sorting must move them behind all others and reverse their order.
    for (int k = 0; k < 150; ++k) {
        // In order, with runs of equal times and some entries out of place.
        const double start = k % 50 == 7 ? 100.0 * (150 - k) : 60.0 * (k / 3);
        contents.entries << TimedPlaylistFile::Entry{QByteArray("T") + QByteArray::number(k), start, file};
    }
    TimedStartWindow* list = newList();
    int rowBuilds = 0;
    // The model emits rowsInserted once for a batch, whatever its size. One signal for 150 entries
    // shows that the rows were put in together, while a row at a time would count 150.
    QObject::connect(list->EntryList->model(), &QAbstractItemModel::rowsInserted, [&rowBuilds] { ++rowBuilds; });
    list->myFile = storedList(QStringLiteral("Long"), contents.entries);
    readInto(*list);
    ASSERT_EQ(list->numFiles(), 150);
    EXPECT_EQ(rowBuilds, 1);

    TimedStartWindow* added = newList();
    // Adding the entries singly gives the reference order. Because of the equal times, comparing
    // titles also checks that ties are settled the same way in both paths.
    for (const TimedPlaylistFile::Entry& entry : contents.entries)
        added->AddFile(file, entry.title, entry.startTime);
    EXPECT_EQ(titles(*list), titles(*added));
    EXPECT_EQ(list->EntryList->Cell(149, 2), added->EntryList->Cell(149, 2));
}

// Place and size are judged apart: a top of 40 leaves the window where it was, yet width 450 and
// height 300 still apply. The cases sit on both sides of the limits: top from 41, left from 0,
// width up to 600 with 401 refused, height 64 to 12000.
TEST_F(TimedFileTest, EachStoredBoundIsTestedAloneAndAPlaceOnlyWhereTheWindowFits)
{
    // The limits at the right and bottom depend on the display the test runs on, so they are
    // computed from it. QRect's right() and bottom() are the last column and row inside, which
    // explains the + 1 in the cases that use them.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint unmoved(7, 5);
    // In the case partly beyond the right edge the left bound itself is on the display, but 450
    // columns do not fit after it, so the place is refused as a whole. In the height 12000 case
    // the place is kept and the height is cut so that the last row is screen.bottom().
    const struct {
        const char* name;
        qint32 top, left, width, height;
        QRect expected; // at `unmoved` when the place is left to the window manager
    } cases[] = {
        {"top 40 not used", 40, 10, 450, 300, QRect(7, 5, 450, 300)},
        {"top 41 used", 41, 10, 450, 300, QRect(10, 41, 450, 300)},
        {"left -1 not used", 50, -1, 450, 300, QRect(7, 5, 450, 300)},
        {"left 0 used", 50, 0, 450, 300, QRect(0, 50, 450, 300)},
        {"left beyond the main display", 50, screen.right() + 1, 450, 300, QRect(7, 5, 450, 300)},
        {"partly beyond the right edge", 50, screen.right() - 100, 450, 300, QRect(7, 5, 450, 300)},
        {"width 401 ignored", 50, 10, 401, 300, QRect(10, 50, 402, 300)},
        {"width 601 ignored", 50, 10, 601, 300, QRect(10, 50, 402, 300)},
        {"width 600 applied", 50, 10, 600, 300, QRect(10, 50, 600, 300)},
        {"height 63 ignored", 50, 10, 450, 63, QRect(10, 50, 450, 298)},
        {"height 12001 ignored", 50, 10, 450, 12001, QRect(10, 50, 450, 298)},
        {"height 12000 cut to the screen", 50, 10, 450, 12000, QRect(10, 50, 450, screen.bottom() - 50 + 1)},
    };
    for (const auto& c : cases) {
        auto* list = new TimedStartWindow;
        // Known values are set before reading, so a refused bound shows as 7, 5, 402 or 298 and
        // cannot be mistaken for one taken from the file.
        list->setGeometry(unmoved.x(), unmoved.y(), 402, 298);
        list->myFile = writeFile(playlistPath(QStringLiteral("Bounds")), boundsFile(c.top, c.left, c.width, c.height));
        readInto(*list);
        EXPECT_EQ(list->geometry(), c.expected) << c.name;
        // The next case writes the same path again, so each window lives for one case only.
        delete list;
    }
    auto* smallest = new TimedStartWindow;
    // Height 64 is the lowest accepted value, but it is below what the widget allows, so the
    // result is the widget's minimum rather than 64. An ignored height would have left the
    // window's former one.
    smallest->myFile = writeFile(playlistPath(QStringLiteral("Bounds")), boundsFile(50, 10, 450, 64));
    readInto(*smallest);
    EXPECT_EQ(smallest->geometry(), QRect(10, 50, 450, smallest->QWidget::minimumHeight()))
        << "height 64: the smallest window";
    delete smallest;
}

// Here the window is made by opening the file, so there is no earlier place to keep. Qt sets
// WA_Moved once a program gives a window a position; while it is unset, the window manager
// chooses.
TEST_F(TimedFileTest, AListOpenedFromItsFileIsPlacedByTheWindowManagerUnlessItsPlaceIsUsable)
{
    const QString high = writeFile(playlistPath(QStringLiteral("High")), boundsFile(20, 100, 450, 300));
    TimedStartWindow* list = openFile(high);
    EXPECT_FALSE(list->testAttribute(Qt::WA_Moved))
        << "top 20 is left to the window manager, not put at " << list->geometry().y();
    // The refused place does not take the size with it: width and height still come from the file.
    EXPECT_EQ(list->size(), QSize(450, 300));

    const QString usable = writeFile(playlistPath(QStringLiteral("Usable")), boundsFile(100, 30, 450, 300));
    TimedStartWindow* placed = openFile(usable);
    EXPECT_EQ(placed->geometry(), QRect(30, 100, 450, 300));
}

// The first part cuts a good two-entry list at every length from 0 to one byte short of whole; the
// second feeds prepared bytes. Neither may crash, invent values or stay silent about damage.
TEST_F(TimedFileTest, ShortAndHostileFilesKeepWhatCameBeforeAndSaySo)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    const QByteArray whole = hex("012d"
                                 "0002")
                             + hex("0065"
                                   "0141"
                                   "4059000000000000")
                             + reference(file)
                             + hex("0065"
                                   "0142"
                                   "4069000000000000")
                             + reference(file)
                             + hex("000001c4"
                                   "00000064"
                                   "00000014"
                                   "000001f4"
                                   "00000190"
                                   "00"
                                   "0003"
                                   "0004");
    for (qsizetype length = 0; length < whole.size(); ++length) {
        messages.shown.clear();
        auto* list = new TimedStartWindow;
        list->myFile = writeFile(playlistPath(QStringLiteral("Short")), whole.left(length));
        readInto(*list);
        EXPECT_LE(list->numFiles(), 2) << length;
        // One message for one file, wherever the cut falls: inside the head, an entry or the
        // trailer.
        ASSERT_EQ(messages.shown.size(), 1) << length;
        EXPECT_EQ(messages.shown[0], QStringLiteral("The timed playlist \"Short\" is damaged or incomplete; only the "
                                                    "entries before the damage were read."));
        // The whole list stores 3 as its left channel. Even when only the last byte is gone, after
        // that value has passed, it is still 0, so a trailer counts only when it is complete.
        EXPECT_EQ(list->leftCh, 0) << "no trailer value is made up, " << length;
        delete list;
    }

    // The 21 bytes after a marker stand for the rest of a trailer: 16 of bounds, 1 of device name,
    // 4 of channels. A wrong marker, 1c5 for 1c4, means a list without a trailer and is no damage.
    // The foreign reference has a valid length of 4, so reading goes on; the entry is dropped for
    // having no file, which is no damage either.
    const struct {
        const char* name;
        QByteArray bytes;
        int entries;
        bool damaged;
    } hostile[] = {
        {"count of 32767 with nothing after it", hex("012d7fff"), 0, true},
        {"negative count is damage", hex("012dffff000001c4") + QByteArray(21, '\0'), 0, true},
        {"no trailer marker", hex("012d0000000001c5") + QByteArray(21, '\1'), 0, false},
        {"negative reference length",
         hex("012d0001"
             "0065"
             "0141"
             "4059000000000000"
             "ffffffff"),
         0, true},
        {"reference beyond the data",
         hex("012d0001"
             "0065"
             "0141"
             "4059000000000000"
             "7fffffff"
             "0000"),
         0, true},
        {"foreign reference reads as no file",
         hex("012d0001"
             "0065"
             "0141"
             "4059000000000000"
             "00000004"
             "41424344"
             "000001c4")
             + QByteArray(21, '\0'),
         0, false},
        {"title longer than the data",
         hex("012d0001"
             "0065"
             "ff4142"),
         0, true},
        {"empty file", QByteArray(), 0, true},
    };
    for (const auto& c : hostile) {
        messages.shown.clear();
        auto* list = new TimedStartWindow;
        list->myFile = writeFile(playlistPath(QStringLiteral("Hostile")), c.bytes);
        readInto(*list);
        EXPECT_EQ(list->numFiles(), c.entries) << c.name;
        EXPECT_EQ(messages.shown.size(), c.damaged ? 1 : 0) << c.name;
        // The window takes its name from the file even when nothing could be read from it.
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Hostile Timed Playlist")) << c.name;
        delete list;
    }
}

// Accepted starts are those that fit a signed 64-bit integer, from -2^63 up to but not including
// 2^63. Near that end doubles are 1024 apart, so 9223372036854774784 is the largest one that fits
// and 2^63 is the next.
TEST_F(TimedFileTest, AStartTimeThatIsNoNumberOfSecondsIsDamage)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double start;
        bool damaged;
    } cases[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN(), true},
        {"infinity", inf, true},
        {"minus infinity", -inf, true},
        {"1e300", 1e300, true},
        {"-1e300", -1e300, true},
        {"2^63", 9223372036854775808.0, true},
        {"the largest edited start", 9223372036854774784.0, false},
        {"the smallest edited start", -9223372036854775808.0, false},
        {"a fraction", 3600.9, false},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        QByteArray start;
        QBuffer out(&start);
        out.open(QIODevice::WriteOnly);
        // The start goes through the real double writer because NaN and the infinities are awkward
        // to spell as hex.
        BigEndianWriter(&out).writeDouble(c.start);
        QByteArray bytes = hex("012d"
                               "0002"
                               "0065"
                               "0141"
                               "4059000000000000")
                           + reference(QString())
                           + hex("0065"
                                 "0142")
                           + start + reference(QString())
                           + hex("000001c4"
                                 "00000064"
                                 "00000014"
                                 "000001f4"
                                 "00000190"
                                 "00"
                                 "0000"
                                 "0000");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BigEndianReader reader(&buffer);
        // The reader is called directly, with a callback that resolves each file reference.
        // Without a window nothing drops entries that have no file, so both empty references
        // remain countable.
        const TimedPlaylistFile::Contents contents = TimedPlaylistFile::read(reader, [](BigEndianReader& in) {
            return FileReference::read(in, QString());
        });
        EXPECT_EQ(contents.damaged, c.damaged) << c.name;
        // A bad start ends the reading at its own entry. The good one before it, at 100 seconds,
        // is kept.
        ASSERT_EQ(contents.entries.size(), c.damaged ? 1 : 2) << c.name;
        EXPECT_EQ(contents.entries[0].startTime, 100.0) << c.name;
        if (!c.damaged) {
            // The fraction must come back exactly; the range test does not round the value it lets
            // through.
            EXPECT_EQ(contents.entries[1].startTime, c.start) << c.name;
        }
    }
}

// A damaged file may hold more than was read, so the silent rewrite that a moved window normally
// gets on closing is withheld. A save the user asks for lifts that.
TEST_F(TimedFileTest, ADamagedListIsNeverRewrittenByAMoveOnlyByTheUsersSave)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    const QByteArray whole = listWithStarts("0004",
                                            {"4059000000000000", "4069000000000000", "4079000000000000", "4089000000000000"},
                                            file);
    // Cut inside the fourth entry's file reference.
    const QByteArray cut = whole.left(whole.size() - 25 - 10);
    const QString path = writeFile(playlistPath(QStringLiteral("Cut")), cut);
    TimedStartWindow* list = openFile(path);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numFiles(), 3);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("damaged or incomplete")));

    list->setGeometry(30, 80, 450, 300);
    list->Event_Moved();
    // The result says whether the close is cancelled, so false means that the window may go.
    EXPECT_FALSE(list->Event_CancelClose(false)) << "the window closes";
    EXPECT_TRUE(confirmation.questions.isEmpty());
    EXPECT_EQ(contentOf(path), cut) << "a moved window does not write over the damaged file";

    // The user's own save replaces it; from then on a move is saved quietly.
    dialogs.saveAnswer = path;
    // DoSaveAs also returns true for a cancel, so false here means that the list was saved.
    EXPECT_FALSE(list->DoSaveAs());
    const QByteArray saved = contentOf(path);
    EXPECT_NE(saved, cut);
    // The place must differ from the one just saved, 30 and 80, or the rewritten file would have
    // equal bytes and the last check would prove nothing.
    list->setGeometry(40, 90, 450, 300);
    list->Event_Moved();
    EXPECT_FALSE(list->Event_CancelClose(false));
    EXPECT_NE(contentOf(path), saved) << "the new bounds are written";
}

// A count of FF FF before whole entries once opened as an empty list without
// a word, and a move then rewrote it empty.
TEST_F(TimedFileTest, AListWithANegativeCountSaysSoAndIsNotRewrittenByAMove)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    // The count ffff reads as -1, though two whole entries and a good trailer follow it.
    const QByteArray whole = listWithStarts("ffff", {"4059000000000000", "4069000000000000"}, file);
    const QString path = writeFile(playlistPath(QStringLiteral("Night")), whole);
    TimedStartWindow* list = openFile(path);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("damaged or incomplete")));
    list->setGeometry(30, 80, 450, 300);
    list->Event_Moved();
    EXPECT_FALSE(list->Event_CancelClose(false));
    EXPECT_EQ(contentOf(path), whole);
}

// A list's head at the start of a file beyond the largest list the format
// holds: its entries are read as they come, never the whole file, and the
// rest is damage. The file is sparse, so the test costs no disk.
TEST_F(TimedFileTest, AFileLargerThanAnyListIsDamageAndIsNotReadWhole)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    const QByteArray head = listWithStarts("0001", {"4059000000000000"}, file);
    const QString path = writeFile(playlistPath(QStringLiteral("Huge")), head);
    // The same file grows by one byte between the two passes. At exactly the limit the zeros
    // behind the trailer are no damage; one byte more is. In both passes the entry and the trailer
    // at the head are still read.
    for (const qint64 size : {TimedPlaylistFile::maxFileBytes, TimedPlaylistFile::maxFileBytes + 1}) {
        ASSERT_TRUE(QFile::resize(path, size));
        const TimedPlaylistFile::FileRead read = TimedPlaylistFile::readFile(path, QString());
        ASSERT_EQ(read.outcome, TimedPlaylistFile::FileRead::Outcome::read) << size;
        ASSERT_EQ(read.contents.entries.size(), 1) << size;
        EXPECT_EQ(read.contents.entries[0].file, file) << size;
        EXPECT_TRUE(read.contents.trailer.has_value()) << size;
        EXPECT_EQ(read.contents.damaged, size > TimedPlaylistFile::maxFileBytes) << size;
    }
}

// The two ways of opening, menu and document, must report a failure alike: one message naming the
// file, and no window left behind.
TEST_F(TimedFileTest, AListThatCannotBeReadShowsTheMessageAndNoWindow)
{
    const QString fifo = playlistPath(QStringLiteral("Pipe"));
    // A FIFO exists under an ordinary name but is no regular file, and opening one for reading
    // normally blocks until a writer comes.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const struct {
        const char* name;
        std::function<void()> open;
        QString message;
    } cases[] = {
        // Reading it fails at the first byte, even for root.
        {"from the File menu",
         [this] {
             dialogs.openAnswer = QStringLiteral("/proc/self/mem");
             application->FileOpenTimedPlayList();
         },
         QStringLiteral("The timed playlist \"mem\" cannot be read.")},
        {"as a document", [this, fifo] { application->OpenTimedPlayListDocument(fifo); },
         QStringLiteral("The timed playlist \"Pipe\" cannot be read.")},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        c.open();
        // Opening finishes in the background, so the message can be counted only after that work
        // is done.
        finishBackgroundWork(*application);
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_EQ(messages.shown[0], c.message) << c.name;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TimedStartWindow*>(w), nullptr) << c.name << ": no empty window";
    }
}

// The two cases differ in the title: a missing file leaves the window "Untitled", while a FIFO
// gives it the file's name but no entries.
TEST_F(TimedFileTest, AMissingFileOrAFifoIsNotRead)
{
    TimedStartWindow* list = newList();
    list->myFile = playlistPath(QStringLiteral("Missing"));
    readInto(*list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Untitled"));
    const QString fifo = playlistPath(QStringLiteral("Pipe"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    list->myFile = fifo;
    readInto(*list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Pipe Timed Playlist"));
    EXPECT_EQ(list->numFiles(), 0);
}

TEST_F(TimedFileTest, AFailedSaveKeepsTheOldFileTheChangesAndTheWindow)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a"), 10);
    // The folder does not exist, so the save fails on any system, whatever the rights of the user
    // running the test.
    list->myFile = home() + QStringLiteral("/no such folder/List");
    EXPECT_FALSE(list->SaveTimedList());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("The timed playlist \"List\" could not be saved: ")));
    EXPECT_TRUE(list->dirty);
    // Action is the Save button. The close tries the save again, it fails again, and true keeps
    // the window so that the changes are not lost.
    confirmation.answer = EditingConfirmation::Answer::Action;
    EXPECT_TRUE(list->Event_CancelClose(false)) << "a close that needed the save stays open";

    // A real file is replaced whole or not at all.
    const QString path = writeFile(playlistPath(QStringLiteral("Kept")), "old");
    list->myFile = path;
    ASSERT_TRUE(list->SaveTimedList());
    EXPECT_NE(contentOf(path), QByteArray("old"));
}

// An empty saveAnswer stands for a cancelled dialog, and DoSaveAs then returns true.
// FileSavePlaylist has the opposite sense: here true goes with a file written.
TEST_F(TimedFileTest, SaveAsAlwaysAsksAndACancelKeepsTheFile)
{
    TimedStartWindow* list = newList();
    list->myFile = playlistPath(QStringLiteral("Had"));
    dialogs.saveAnswer.clear();
    EXPECT_TRUE(list->DoSaveAs());
    // The dialog proposes "Untitled" in the playlist folder although myFile already names "Had".
    EXPECT_EQ(dialogs.proposed, playlistPath(QStringLiteral("Untitled")));
    EXPECT_EQ(dialogs.saveTitle, QStringLiteral("Timed Playlist file name"));
    EXPECT_EQ(list->myFile, playlistPath(QStringLiteral("Had")));
    dialogs.saveAnswer = playlistPath(QStringLiteral("New"));
    EXPECT_TRUE(list->FileSavePlaylist());
    EXPECT_EQ(list->myFile, dialogs.saveAnswer);
    EXPECT_TRUE(QFileInfo::exists(dialogs.saveAnswer));
    EXPECT_EQ(dialogs.saveAsked, 2);
}

TEST_F(TimedFileTest, ClosingAsksAboutChangesAndRewritesAMovedListSilently)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    // `dirty` marks changed entries and `sizeDirty` a changed place. `keepsOpen` is the expected
    // result of Event_CancelClose, `questioned` whether the user is asked, and `written` whether
    // either file exists afterwards.
    struct Case {
        const char* name;
        bool dirty, sizeDirty, hasFile;
        EditingConfirmation::Answer answer;
        QString saveAs;
        bool keepsOpen, questioned, written;
    };
    const Case cases[] = {
        {"unchanged closes quietly", false, false, true, EditingConfirmation::Answer::Cancel, {}, false, false, false},
        {"moved rewrites silently", false, true, true, EditingConfirmation::Answer::Cancel, {}, false, false, true},
        {"moved without a file writes nothing", false, true, false, EditingConfirmation::Answer::Cancel, {}, false, false, false},
        {"save writes the file", true, false, true, EditingConfirmation::Answer::Action, {}, false, true, true},
        {"don't save closes", true, false, true, EditingConfirmation::Answer::Alternate, {}, false, true, false},
        {"cancel stays open", true, false, true, EditingConfirmation::Answer::Cancel, {}, true, true, false},
        {"save without a file asks, cancelled", true, false, false, EditingConfirmation::Answer::Action, {}, true, true, false},
        {"save without a file asks, chosen", true, false, false, EditingConfirmation::Answer::Action, "Chosen", false,
         true, true},
    };
    for (const Case& c : cases) {
        const QString path = playlistPath(QStringLiteral("Close"));
        // Both possible targets are removed first, so that a file found at the end was written by
        // this case and not by an earlier one.
        QFile::remove(path);
        QFile::remove(playlistPath(QStringLiteral("Chosen")));
        confirmation.questions.clear();
        auto* list = new TimedStartWindow;
        list->AddFile(file, title("a"), 10);
        // The flags are set after AddFile, because adding an entry marks the list as changed and
        // would overrule the case.
        list->dirty = c.dirty;
        list->sizeDirty = c.sizeDirty;
        list->myFile = c.hasFile ? path : QString();
        confirmation.answer = c.answer;
        // An empty name becomes an empty answer, which the dialog treats as cancel; that is how a
        // Save without a file ends up keeping the window open.
        dialogs.saveAnswer = c.saveAs.isEmpty() ? QString() : playlistPath(c.saveAs);
        EXPECT_EQ(list->Event_CancelClose(false), c.keepsOpen) << c.name;
        EXPECT_EQ(confirmation.questions.size(), c.questioned ? 1 : 0) << c.name;
        if (c.questioned) {
            EXPECT_EQ(confirmation.questions[0].message,
                      QStringLiteral("Do you want to save changes to this playlist before closing?"));
            EXPECT_EQ(confirmation.questions[0].explanation,
                      QStringLiteral("If you don't save, your changes will be lost. "));
            EXPECT_EQ(confirmation.questions[0].actionCaption, QStringLiteral("Save"));
            EXPECT_EQ(confirmation.questions[0].alternateCaption, QStringLiteral("Don't Save"));
        }
        const bool written = QFileInfo::exists(path) || QFileInfo::exists(playlistPath(QStringLiteral("Chosen")));
        EXPECT_EQ(written, c.written) << c.name;
        delete list;
    }
}

TEST_F(TimedFileTest, TheFormatNumberIsNotTestedWhenOpeningFromTheMenu)
{
    // The head says 7 instead of 301 (012d), followed by a count of zero and a full trailer of
    // zeros. The list must open all the same.
    const QString path = writeFile(playlistPath(QStringLiteral("Odd")), hex("00070000000001c4") + QByteArray(21, '\0'));
    dialogs.openAnswer = path;
    EXPECT_TRUE(application->FileOpenTimedPlayList());
    finishBackgroundWork(*application);
    TimedStartWindow* opened = nullptr;
    // The menu call returns no window, so the new one is looked for among the top-level widgets
    // once the background work is done.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TimedStartWindow*>(w))
            opened = list;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Odd Timed Playlist"));
    EXPECT_GE(opened->PopupSoundOutputDevice->count(), 1) << "the device menu is filled";
}

} // namespace
