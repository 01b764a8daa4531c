/*
 * Checks that a change in the sound server's state is reported once, both as a message and as a
 * notice on the racks. The watch remembers the last state, so repeating it adds no message, and a
 * return counts only after a loss. The second test compares images of a rack's status strip to
 * show that a notice is drawn.
 */
#include "player/soundserverwatch.h"
#include "support/rackfixture.h"

#include <QImage>
#include <QPainter>

namespace {

class SoundServerWatchTest : public RackTest {};

TEST_F(SoundServerWatchTest, TellsOnceWhenTheServerGoesAndOnceWhenItIsBack)
{
    RackWindow* shown = openLoadedRack(0);
    RackWindow* hidden = openLoadedRack(1);
    // A closed rack must still receive the notices, ready for when it is shown again.
    hidden->close();
    SoundServerWatch watch;
    watch.ServerChanged(true);
    EXPECT_TRUE(messages.shown.isEmpty()) << "a server that never went is no news";
    watch.ServerChanged(false);
    // The repeated loss must not add a second message.
    watch.ServerChanged(false);
    EXPECT_EQ(messages.shown, QStringList{SoundServerWatch::lostMessage()});
    for (RackWindow* rack : {shown, hidden})
        EXPECT_EQ(rack->soundServerNotice, SoundServerWatch::lostNotice());
    watch.ServerChanged(true);
    EXPECT_EQ(messages.shown, (QStringList{SoundServerWatch::lostMessage(), SoundServerWatch::backMessage()}));
    for (RackWindow* rack : {shown, hidden})
        EXPECT_EQ(rack->soundServerNotice, SoundServerWatch::backNotice());
    // Called directly, so the test needn't wait for the notice to go away.
    watch.ClearBackNotice();
    for (RackWindow* rack : {shown, hidden})
        EXPECT_TRUE(rack->soundServerNotice.isEmpty());
}

TEST_F(SoundServerWatchTest, TheNoticeIsDrawnInTheStatusStrip)
{
    RackWindow* rack = openLoadedRack(0);
    QImage before(500, 36, QImage::Format_RGB32);
    before.fill(Qt::white);
    QImage after = before;
    {
        // The inner scope ends the painter before its image is compared.
        QPainter g(&before);
        rack->CanvasStatus_Paint(g);
    }
    rack->ShowSoundServerNotice(SoundServerWatch::lostNotice());
    {
        QPainter g(&after);
        rack->CanvasStatus_Paint(g);
    }
    EXPECT_NE(before, after);
}

} // namespace
