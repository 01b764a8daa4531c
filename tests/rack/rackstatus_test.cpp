/*
 * Exercises what a rack window does with files dropped on its status strip, what the strip paints,
 * and how the clock beside it keeps time. Most tests open a rack through the fixture, call a
 * handler of the window directly and read back carts, widgets and the messages that were shown. A
 * drop handed straight to the handler has filled its carts on return, unless managed copies are
 * on; then the carts wait for the copies. A drop sent as a real event fills them only once the
 * event loop runs. The fixture's application, messages and clock carry the preferences, the shown
 * texts and the time that tests set or check.
 */
#include "app/droppedfilecopies.h"
#include "rack/eventcanvas.h"
#include "support/dropevents.h"
#include "support/rackfixture.h"
#include "support/soundlessfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QUrl>

namespace {

// Skips the drag and paint machinery of the window system: both helpers hand the window's handlers
// objects built on the stack, which are gone when the helper returns.
class RackStatusTest : public RackTest {
protected:
    // Drops the files on the strip, in this order.
    void drop(RackWindow& rack, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The handler is called without the widget's own event handling, so a test can look at the
        // carts in its next statement. The last test in this file covers the deferred way.
        rack.CanvasStatus_DropObject(&event);
    }

    // Writes one file per name and keeps the order of the names, because the tests of the drop
    // order compare cart numbers with positions in this list.
    QList<QUrl> sounds(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(sound(name, 1.0));
        return urls;
    }

    // Paints into an image of the strip's own size, 500 by 36. Whatever the paint posted is
    // delivered before the helper returns, so checks of the progress bar see the settled state.
    static void paintStrip(RackWindow& rack)
    {
        QImage surface(500, 36, QImage::Format_ARGB32);
        {
            // The inner scope ends the painter before events are delivered and before the image
            // goes away; a painter must not outlive its surface.
            QPainter g(&surface);
            rack.CanvasStatus_Paint(g);
        }
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(RackStatusTest, DroppedFilesFillTheEmptyCartsInTheChosenOrder)
{
    struct Case {
        qint64 mode;
        // Each entry belongs to the dropped file at the same position, so {1, 0, 2} means b in
        // cart 1, a in cart 0 and c in cart 2.
        QList<int> carts; // of b, a and c
    };
    int index = 0;
    // Modes 0 and 2 keep the order of the drop, 1 and 3 sort by name. Modes 0 and 1 go along a
    // row, 2 and 3 down a column; with five carts to a row the first column is 0, 5, 10. In mode
    // 3, a comes first by name and gets 0, b gets 5 and c gets 10.
    for (const Case& test : {Case{0, {0, 1, 2}}, Case{1, {1, 0, 2}}, Case{2, {0, 5, 10}}, Case{3, {5, 0, 10}}}) {
        // Each mode gets a rack of its own, since carts filled by the mode before would be
        // skipped.
        RackWindow* rack = openLoadedRack(index++);
        rack->cartDropMode = test.mode;
        drop(*rack, sounds({QStringLiteral("b.wav"), QStringLiteral("a.wav"), QStringLiteral("c.wav")}));
        const QStringList titles{QStringLiteral("b.wav"), QStringLiteral("a.wav"), QStringLiteral("c.wav")};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rack->cart(test.carts[k])->title, titles[k]) << test.mode;
            EXPECT_TRUE(rack->cart(test.carts[k])->hasPlayer()) << test.mode;
        }
    }
}

TEST_F(RackStatusTest, WithManagedCopiesDroppedFilesTakeTheirCopiesInTheirOrderOnceMade)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    RackWindow* rack = openLoadedRack(0);
    // A cart taken beforehand shows that the copies look for empty carts: b goes to 0, a steps
    // over 1 to 2, and c follows in 3.
    rack->cart(1)->SetFile(sound(QStringLiteral("taken.wav"), 1.0), QStringLiteral("taken"));
    drop(*rack, sounds({QStringLiteral("b.wav"), QStringLiteral("a.wav"), QStringLiteral("c.wav")}));
    EXPECT_TRUE(rack->cart(0)->file.isEmpty()) << "the drop waited for its copies";
    // Brings the pending copies to their carts before it returns, so no waiting or event loop is
    // needed here.
    application->droppedFileCopies().finish();
    const QList<QPair<int, QString>> expected{{0, "b.wav"}, {2, "a.wav"}, {3, "c.wav"}};
    for (const auto& [slot, title] : expected) {
        EXPECT_EQ(rack->cart(slot)->title, title) << slot;
        // The cart must refer to the copy in the managed folder, while its title still carries the
        // name of the dropped file.
        EXPECT_EQ(QFileInfo(rack->cart(slot)->file).absolutePath(), application->ourSandboxFilesFolder()) << slot;
        EXPECT_TRUE(rack->cart(slot)->hasPlayer()) << slot;
    }
}

TEST_F(RackStatusTest, ACopyThatFindsNoEmptyCartOrNoRackIsRemoved)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    RackWindow* full = openLoadedRack(0);
    // A cart marked as a playlist counts as taken even without a file, which fills the rack
    // without writing 75 sounds.
    for (CartClass* c : full->carts())
        if (c)
            c->isPlayList = true;
    drop(*full, sounds({QStringLiteral("a.wav")}));
    RackWindow* gone = openLoadedRack(1);
    drop(*gone, sounds({QStringLiteral("b.wav")}));
    // While quitting, closing destroys the window instead of hiding it. The deferred delete is
    // sent by hand because no event loop runs here. Quitting is switched off again before the
    // copies finish, so they meet a missing rack in a program that is still running.
    application->setQuitting(true);
    gone->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application->setQuitting(false);
    application->droppedFileCopies().finish();
    // Both copies had been asked for, one without an empty cart and one without its rack, and
    // neither may stay behind as a file that no cart refers to.
    EXPECT_TRUE(QDir(application->ourSandboxFilesFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(RackStatusTest, OnlyLocalRegularFilesAreTaken)
{
    RackWindow* rack = openLoadedRack(0);
    // One URL for each reason to refuse: not local, a folder, and a path where nothing exists.
    drop(*rack, {QUrl(QStringLiteral("https://example.org/a.wav")), QUrl::fromLocalFile(home()),
                 QUrl::fromLocalFile(home() + QStringLiteral("/none.wav"))});
    for (int n = 0; n < 75; ++n)
        ASSERT_TRUE(rack->cart(n)->file.isEmpty()) << n;
    // A drag of a cart carries its own data type and no URLs, so the strip must turn it away as
    // soon as it enters.
    QMimeData cartDrag;
    cartDrag.setData(QStringLiteral("application/x-velmora-cart"), "0 1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &cartDrag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rack->CanvasStatus, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(RackStatusTest, AFileThatDoesNotPlayLeavesItsCartForTheNextFile)
{
    RackWindow* rack = openLoadedRack(0);
    const QString text = writeFile(home() + QStringLiteral("/notes.txt"), "not a sound");
    // The text file comes first on purpose: if it used up cart 0, the sound would land in cart 1.
    drop(*rack, {QUrl::fromLocalFile(text), QUrl::fromLocalFile(sound(QStringLiteral("d.wav"), 1.0))});
    EXPECT_EQ(rack->cart(0)->title, QStringLiteral("d.wav"));
    EXPECT_TRUE(rack->cart(1)->file.isEmpty());
}

TEST_F(RackStatusTest, FilesWithoutSoundTakeNoCartAndAreNamedInOneMessage)
{
    RackWindow* rack = openLoadedRack(0);
    const QStringList files = writeSoundlessFiles(home() + QStringLiteral("/drops"));
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    // The playable file sits between the soundless ones, so files are refused both before and
    // after it and it still gets cart 0.
    urls.insert(2, QUrl::fromLocalFile(sound(QStringLiteral("d.wav"), 1.0)));
    drop(*rack, urls);
    EXPECT_EQ(rack->cart(0)->title, QStringLiteral("d.wav"));
    EXPECT_TRUE(rack->cart(0)->hasPlayer());
    EXPECT_TRUE(rack->cart(1)->file.isEmpty() && rack->cart(1)->title.isEmpty());
    QStringList lines;
    for (const QString& name : soundlessFileNames())
        lines << name + QStringLiteral(" is not a sound file that can be played.");
    // The list must hold exactly one message with a line for each refused file; one message per
    // file would fail here.
    EXPECT_EQ(messages.shown, QStringList{lines.join(QLatin1Char('\n'))});
}

TEST_F(RackStatusTest, TheStripTakesAFolderSoThatItsDropIsAnswered)
{
    RackWindow* rack = openRack(0);
    QMimeData data;
    // Qt delivers a drop only where the drag was accepted, so the strip has to accept a folder
    // although the drop then takes nothing from it.
    data.setUrls({QUrl::fromLocalFile(home())});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rack->CanvasStatus, &enter);
    EXPECT_TRUE(enter.isAccepted());
}

TEST_F(RackStatusTest, LockedSettingsRefuseTheDrop)
{
    RackWindow* rack = openLoadedRack(0);
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    drop(*rack, sounds({QStringLiteral("a.wav")}));
    EXPECT_TRUE(rack->cart(0)->file.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().startsWith(QStringLiteral("The ability to make changes")));
}

TEST_F(RackStatusTest, AFullRackTakesNothingAndSaysNothing)
{
    RackWindow* rack = openLoadedRack(0);
    // All carts can share one file, because only their being occupied matters.
    const QString filler = sound(QStringLiteral("fill.wav"), 1.0);
    for (int n = 0; n < 75; ++n)
        rack->cart(n)->SetFile(filler, QStringLiteral("Fill"));
    drop(*rack, sounds({QStringLiteral("extra.wav")}));
    for (int n = 0; n < 75; ++n)
        ASSERT_EQ(rack->cart(n)->title, QStringLiteral("Fill")) << n;
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RackStatusTest, TheStripShowsTheLowestPlayingCartElseItsPrompt)
{
    RackWindow* rack = openRack(0);
    paintStrip(*rack);
    // oldElapsed keeps the elapsed time of the last paint, and -1 stands for the prompt, when no
    // cart plays.
    EXPECT_EQ(rack->oldElapsed, -1);
    // The fields are set by hand, so no sound runs and the values stay put. Cart 3 wins over 7 by
    // its lower index; 30 of 120 is a quarter, which is 250 on a bar that ends at 1000. Cart 7 has
    // no duration to divide by and must give 0.
    for (auto [n, elapsed, duration] : {std::tuple{3, 30, 120}, {7, 7, 0}}) {
        rack->cart(n)->playing = true;
        rack->cart(n)->elapsed = elapsed;
        rack->cart(n)->duration = duration;
    }
    paintStrip(*rack);
    EXPECT_EQ(rack->oldElapsed, 30);
    EXPECT_FALSE(rack->StatusProgressBar->isHidden());
    EXPECT_EQ(rack->StatusProgressBar->value(), 250);
    rack->cart(3)->playing = false;
    paintStrip(*rack);
    EXPECT_EQ(rack->oldElapsed, 7);
    EXPECT_EQ(rack->StatusProgressBar->value(), 0) << "a duration of 0 shows no progress";
    rack->cart(7)->playing = false;
    paintStrip(*rack);
    EXPECT_EQ(rack->oldElapsed, -1);
    EXPECT_TRUE(rack->StatusProgressBar->isHidden());
}

TEST_F(RackStatusTest, TheSoundServerNoticeStaysClearOfTheProgressBarAndTheTimes)
{
    RackWindow* rack = openRack(0);
    rack->ShowSoundServerNotice(QStringLiteral("No sound server: playing silently"));
    // The notice has to be readable both on the idle strip and beside a playing cart, whose title,
    // times and bar compete for the same space.
    for (bool playing : {false, true}) {
        rack->cart(3)->playing = playing;
        rack->cart(3)->title = QStringLiteral("Station Ident Long Version");
        rack->cart(3)->duration = 120;
        QImage strip(500, 36, QImage::Format_RGB32);
        strip.fill(Qt::white);
        {
            QPainter g(&strip);
            rack->CanvasStatus_Paint(g);
        }
        QCoreApplication::sendPostedEvents();
        // Inside the strip's frame, the notice is the only red.
        QRect notice;
        for (int y = 3; y < strip.height() - 3; ++y)
            for (int x = 3; x < strip.width() - 3; ++x) {
                const QColor pixel = strip.pixelColor(x, y);
                // The limits are loose so that the softened edges of the letters count as red too,
                // while white, grey and black do not.
                if (pixel.red() > 120 && pixel.green() < 90 && pixel.blue() < 90)
                    notice |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(notice.isEmpty()) << playing;
        if (playing) {
            EXPECT_FALSE(notice.intersects(rack->StatusProgressBar->geometry())) << "under the bar: " << notice.y();
            EXPECT_LT(notice.right(), 230) << "clear of the times";
        }
        EXPECT_GE(notice.height(), 6) << playing << ": readable";
    }
}

TEST_F(RackStatusTest, DoubleClicksStepTheDropOrderRoundTheFour)
{
    RackWindow* rack = openRack(0);
    // A new rack starts at 0, so the first double click gives 1 and the fourth wraps from 3 back
    // to 0.
    for (qint64 expected : {1, 2, 3, 0}) {
        rack->CanvasStatus_DoubleClick();
        EXPECT_EQ(rack->cartDropMode, expected);
    }
}

TEST_F(RackStatusTest, TheClockShowsTheShiftedTimeOfDay)
{
    RackWindow* rack = openRack(0);
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(23, 30, 15));
    // The offset is in seconds: an hour after 23:30:15 is half past midnight, which the
    // twelve-hour clock writes as 12:30:15. With -60 it becomes 11:29:15.
    application->setPreference(&Preferences::timeOffset, 3600);
    rack->ClockTimer_Action();
    EXPECT_TRUE(rack->StaticClock->text().startsWith(QStringLiteral("12:30:15")))
        << rack->StaticClock->text().toStdString();
    application->setPreference(&Preferences::timeOffset, -60);
    rack->ClockTimer_Action();
    EXPECT_TRUE(rack->StaticClock->text().startsWith(QStringLiteral("11:29:15")))
        << rack->StaticClock->text().toStdString();

    // At 250 ms into the second 750 ms remain, and 5 more put the tick past the boundary: 755. At
    // 999 ms this gives 1 + 5 = 6.
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(23, 30, 16, 250));
    rack->ClockTimer_Action();
    EXPECT_EQ(rack->ClockTimer->interval(), 755) << "the next tick comes just after the next second begins";
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(23, 30, 17, 999));
    rack->ClockTimer_Action();
    EXPECT_EQ(rack->ClockTimer->interval(), 6);
}

// Covered by other windows the clock rests; shown again it tells the time at
// once and ticks on just after each second.
TEST_F(RackStatusTest, ACoveredRackRestsItsClockAndTellsTheTimeWhenShownAgain)
{
    RackWindow* rack = openRack(0);
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(10, 0, 0));
    rack->ClockTimer_Action();
    rack->ClockCovered(true);
    EXPECT_FALSE(rack->ClockTimer->isActive());
    // Time moves on while the timer rests, so the right text below can only come from the
    // uncovering itself. At 500 ms into the second the timer restarts with 500 + 5.
    clock.now = QDateTime(QDate(2026, 3, 9), QTime(10, 5, 7, 500));
    rack->ClockCovered(false);
    EXPECT_TRUE(rack->StaticClock->text().startsWith(QStringLiteral("10:05:07")))
        << rack->StaticClock->text().toStdString();
    EXPECT_TRUE(rack->ClockTimer->isActive());
    EXPECT_EQ(rack->ClockTimer->interval(), 505);
}

// The refusal is shown once the drop has been answered, never inside it.
TEST_F(RackStatusTest, AFileDropIsAnsweredAsACopyAndTakenAfterTheDrop)
{
    RackWindow* rack = openLoadedRack(0);
    const QString picture = writeSoundlessFiles(home() + QStringLiteral("/drops")).constFirst();
    QMimeData data;
    // One file to take and one to refuse, so that both the filling of the cart and the message can
    // be seen to wait.
    data.setUrls(sounds({QStringLiteral("a.wav")}) << QUrl::fromLocalFile(picture));
    // A source that is told its files were moved may delete them, so the strip answers copy at
    // each stage even though a move is proposed.
    EXPECT_EQ(answersToAMoveProposal(*rack->CanvasStatus, data), "copy|copy|copy");
    EXPECT_TRUE(rack->cart(0)->title.isEmpty()) << "the file was taken inside the drop";
    EXPECT_TRUE(messages.shown.isEmpty()) << "a message was shown inside the drop";
    // Runs the work that the drop queued; only now may the cart fill and the message appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(rack->cart(0)->title, QStringLiteral("a.wav"));
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
