/*
 * Tests the import of racks in an older format by building such a file in memory, writing it to
 * disk and having a rack window import it through a fake file dialog. OldRackBytes holds the fixed
 * part, with a name at byte 4 and 75 records of 1336 bytes from byte 260, and appends the
 * length-prefixed file references on request. The fixture fills the first and last cart, so the
 * tests can check good, damaged and refused imports against known values. A test sets
 * files.openAnswer before calling OldFileImportRack, since the dialog is asked during the call.
 */
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "rackfile/oldrackfile.h"
#include "support/fakefiledialogs.h"
#include "support/rackfixture.h"
#include "support/wavwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>

namespace {

// A rack of the older format laid out byte by byte.
class OldRackBytes {
public:
    OldRackBytes() : bytes(OldRackFile::referencesOffset, '\0') {}

    // Overwrites in place, so a field that ends within the fixed part leaves the other offsets
    // unchanged.
    void put(qint64 at, const QByteArray& field) { bytes.replace(at, field.size(), field); }
    void putUInt16(qint64 at, quint16 v)
    {
        // Padding to four digits gives two bytes, high byte first: 255 is ff, then 00ff.
        put(at, QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(4, '0')));
    }
    // Cart 74, the last, starts at 260 + 1336 * 74 = 99124.
    static qint64 record(int j) { return 260 + 1336 * qint64(j); }

    // Every cart's file reference, empty unless set.
    QByteArray withReferences(const QList<QByteArray>& references) const
    {
        // Works on a copy, so the fixed part can be used again.
        QByteArray whole = bytes;
        for (int i = 0; i < 75; ++i) {
            // Carts past the end of the list still get an entry, a length of 0 with no bytes,
            // because the references follow one another without an index.
            const QByteArray ref = i < references.size() ? references[i] : QByteArray();
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            BigEndianWriter writer(&out);
            writer.writeInt32(qint32(ref.size()));
            whole += out.data() + ref;
        }
        return whole;
    }

    QByteArray bytes;
};

} // namespace

class OldRackImportTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        application->setFileDialogs(&files);
        rack = openLoadedRack(0);
        sound = home() + QStringLiteral("/bell.wav");
        // A fatal failure in SetUp keeps the test body from running, so a missing sound is not
        // mistaken for an import error.
        ASSERT_TRUE(WavWriter::write(sound, 44100, 2, WavWriter::sine(44100, 2, 44100, 660.0, 0.5)));

        // The explicit length keeps the bytes after the zero, which the import has to ignore.
        old.put(4, QByteArray("Studio A\0garbage", 16));
        const qint64 r0 = OldRackBytes::record(0);
        old.put(r0, QByteArray("Drum Roll\0x", 11));
        // Volume 200, the hot key a and modifiers 2 follow the title field, which is 253 bytes
        // wide.
        old.put(r0 + 253, QByteArray::fromHex("c8"
                                              "61"
                                              "02"));
        // Colours use 16 bits a channel and the import keeps the high byte: 65535 gives 255, 32768
        // gives 128 and 255 gives 0.
        old.putUInt16(r0 + 326, 65535);
        old.putUInt16(r0 + 328, 32768);
        old.putUInt16(r0 + 330, 255);
        // From offset 336 on: abort as 02, loop as 00, a fade rate of 0 and one shot as 01.
        old.put(r0 + 332, QByteArray::fromHex("000004d2"
                                              "02"
                                              "00"
                                              "00"
                                              "01"));
        const qint64 r74 = OldRackBytes::record(74);
        // Fills the title up to the volume byte, leaving no zero to end it.
        old.put(r74, QByteArray(253, 'T'));
        old.put(r74 + 254, QByteArray::fromHex("e9"));
        old.put(r74 + 338, QByteArray::fromHex("07"));
        old.put(100468, QByteArray::fromHex("00000002"));
    }

    // Uses one path, so each call replaces the file of the call before.
    QString writeOld(const QByteArray& bytes) const { return writeFile(home() + QStringLiteral("/Old Rack"), bytes); }

    QByteArray importable() const { return old.withReferences({FileReference::createRecord(sound)}); }

    FakeFileDialogs files;
    OldRackBytes old;
    RackWindow* rack = nullptr;
    QString sound;
};

TEST_F(OldRackImportTest, TakesTheNameTheCartsSettingsAndTheirFiles)
{
    files.openAnswer = writeOld(importable());
    EXPECT_TRUE(rack->OldFileImportRack());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(rack->rackName, QStringLiteral("Studio A"));
    EXPECT_EQ(rack->windowTitle(), QStringLiteral("Studio A"));
    EXPECT_EQ(rack->cartSize, 2);
    const CartClass& c0 = *rack->cart(0);
    EXPECT_EQ(c0.title, QStringLiteral("Drum Roll"));
    EXPECT_EQ(c0.volume, 200);
    EXPECT_EQ(c0.hotkey, QStringLiteral("a"));
    EXPECT_EQ(c0.modifiers, 2);
    EXPECT_EQ(c0.buttonColor, QColor(255, 128, 0));
    EXPECT_TRUE(c0.abort) << "any byte but 0 sets a flag";
    EXPECT_FALSE(c0.looping);
    EXPECT_EQ(c0.fadeRate, 1) << "a fade rate of 0 would never end a fade";
    EXPECT_TRUE(c0.oneShot);
    EXPECT_EQ(c0.file, sound);
    EXPECT_TRUE(c0.hasPlayer()) << "the cart plays the file it names";

    const CartClass& c74 = *rack->cart(74);
    EXPECT_EQ(c74.title, QString(253, u'T')) << "a full field without a zero byte is kept whole";
    EXPECT_EQ(c74.hotkey, QString(QChar(0xE9)));
    EXPECT_EQ(c74.fadeRate, 7);
    EXPECT_TRUE(c74.file.isEmpty());
    EXPECT_TRUE(rack->cart(1)->hotkey.isEmpty()) << "hot-key byte 0 is no hot key";

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&saved);
    c74.WriteCartDataToFile(writer);
    // The title takes 1 + 253 bytes, so the hot key starts at 258. Encoded anew as UTF-8 it would
    // be 02c3a9.
    EXPECT_EQ(saved.data().mid(2 + 254 + 2, 2), QByteArray("\x01\xE9")) << "the old hot-key byte is saved as it was";
}

TEST_F(OldRackImportTest, TheCartsShowTheirNewFacesAtOnce)
{
    // Counts the faces painted after the import, with no resize in between.
    struct PaintCounter : QObject {
        int painted = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted += event->type() == QEvent::Paint;
            // False passes the event on, so the carts still paint themselves.
            return false;
        }
    } counter;
    rack->show();
    // Clears the paints caused by showing the window before the filters go in, so that they are
    // not counted.
    QCoreApplication::processEvents();
    for (int n : {0, 1, 74})
        rack->cart(n)->installEventFilter(&counter);
    files.openAnswer = writeOld(importable());
    rack->OldFileImportRack();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.painted, 3);
}

TEST_F(OldRackImportTest, ADamagedOrUnreadableFileChangesNothingAndSaysSo)
{
    const QByteArray whole = importable();
    // The first reference claims 2147483647 bytes, with four present.
    QByteArray hostile = old.bytes;
    hostile += QByteArray::fromHex("7fffffff") + "VLNK";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut inside the records", whole.left(50000)},
        {"cut inside the file references", whole.left(whole.size() - 10)},
        {"a reference longer than the file", hostile},
    };
    // The import returns true for these files as well, so the message and the unchanged rack tell
    // the failure. Cutting 10 bytes removes the lengths for carts 73 and 74 and half of 72's. The
    // settings before them are intact, and still nothing may be taken over.
    for (const auto& test : cases) {
        messages.shown.clear();
        files.openAnswer = writeOld(test.bytes);
        EXPECT_TRUE(rack->OldFileImportRack()) << test.name;
        EXPECT_EQ(messages.shown.size(), 1) << test.name;
        EXPECT_EQ(rack->rackName, QStringLiteral("Untitled 1")) << test.name;
        EXPECT_TRUE(rack->cart(0)->title.isEmpty()) << test.name;
    }
    messages.shown.clear();
    files.openAnswer = home();
    EXPECT_TRUE(rack->OldFileImportRack()) << "a folder";
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(OldRackImportTest, CancelAndTheSettingsLockChangeNothing)
{
    // With no answer set, the dialog acts as cancelled: asked once, no message.
    EXPECT_TRUE(rack->OldFileImportRack());
    EXPECT_EQ(files.opensAsked, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(rack->rackName, QStringLiteral("Untitled 1"));

    application->setPreference(&Preferences::prefsDisallowChanges, true);
    // A usable file is on offer, so the lock alone is what stops the import.
    files.openAnswer = writeOld(importable());
    EXPECT_TRUE(rack->OldFileImportRack());
    EXPECT_EQ(files.opensAsked, 1) << "refused before asking for a file";
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(rack->rackName, QStringLiteral("Untitled 1"));
}

TEST(ConvertFromCString, EndsAtTheFirstZeroByteOrKeepsTheWholeField)
{
    EXPECT_EQ(RackWindow::ConvertFromCString(QByteArray("Studio A\0junk", 13)), QByteArray("Studio A"));
    EXPECT_EQ(RackWindow::ConvertFromCString(QByteArray("\0abc", 4)), QByteArray());
    EXPECT_EQ(RackWindow::ConvertFromCString(QByteArray("full")), QByteArray("full"));
    EXPECT_EQ(RackWindow::ConvertFromCString(QByteArray()), QByteArray());
}
