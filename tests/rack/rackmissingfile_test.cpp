/*
 * Takes a sound file away from under a saved cart and checks what the reopened rack makes of it:
 * the face, the kept reference and the log. A file is removed after SetFile and before the rack is
 * reopened, so the rack file still names it.
 */
#include "cart/carttestsupport.h"
#include "support/logcapture.h"
#include "support/rackfixture.h"

#include <QFile>

namespace {

// Closing destroys the old rack, so the pointer passed in is dead afterwards and the returned one
// takes its place.
class RackMissingFileTest : public RackTest {
protected:
    // The rack closed at quit, as its rack file holds it, and opened again.
    RackWindow* reopened(RackWindow* rack, int index)
    {
        rack->FileSaveRack();
        application->setQuitting(true);
        rack->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->setQuitting(false);
        return openLoadedRack(index);
    }
};

// Cart 4 keeps its file and shows that one missing file does not hold up the others.
TEST_F(RackMissingFileTest, ACartWhoseFileIsGoneShowsFileNotFoundOnceItsRackIsLoaded)
{
    RackWindow* rack = openLoadedRack(0);
    const QString gone = sound(QStringLiteral("gone.wav"), 1.0);
    rack->cart(3)->SetFile(gone, QStringLiteral("Gone"));
    rack->cart(4)->SetFile(sound(QStringLiteral("kept.wav"), 1.0), QStringLiteral("Kept"));
    QFile::remove(gone);
    rack = reopened(rack, 0);

    const CartClass& missing = *rack->cart(3);
    EXPECT_EQ(missing.title, QStringLiteral("Gone"));
    EXPECT_TRUE(missing.FileNotFound());
    // Counts the grey pixels in a band of the drawn face, which tests that the notice is visible
    // and not merely flagged.
    EXPECT_GT(pixelsOf(renderFace(missing), QRect(5, 12, 180, 22), QColor(150, 150, 150)), 20);
    EXPECT_FALSE(rack->cart(4)->FileNotFound());
    EXPECT_TRUE(rack->cart(4)->hasPlayer());

    rack->FileSaveRack();
    EXPECT_TRUE(rackFileBytes(0).contains("gone.wav")) << "the reference is kept for when the file is back";
}

// The rack opens a cart's file again and again (loading, each reopening, a
// reload): the log says once which file it is and why it did not open.
TEST_F(RackMissingFileTest, ACartOnAMissingFileLeavesOneLineWithTheReason)
{
    RackWindow* rack = openLoadedRack(0);
    const QString gone = sound(QStringLiteral("gone.wav"), 1.0);
    rack->cart(3)->SetFile(gone, QStringLiteral("Gone"));
    QFile::remove(gone);
    // Capturing starts once the file is gone, so the two reopenings that follow account for the
    // single line.
    LogCapture log("velmora.audio");
    rack = reopened(rack, 0);
    rack = reopened(rack, 0);
    ASSERT_TRUE(rack->cart(3)->FileNotFound());
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("Could not open the sound file \"%1\": No such file or directory").arg(gone)});
    EXPECT_EQ(log.types(), QList<QtMsgType>{QtWarningMsg});

    // Puts the file back for one successful opening, which ends the silence about it. The next
    // failure then adds the second line.
    sound(QStringLiteral("gone.wav"), 1.0);
    rack = reopened(rack, 0);
    QFile::remove(gone);
    reopened(rack, 0);
    EXPECT_EQ(log.lines().size(), 2) << "a file that opened in between is news again";
}

} // namespace
