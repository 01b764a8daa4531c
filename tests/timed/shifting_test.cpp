/*
 * Checks how a whole playlist is moved to a new start, first through Refactor and then through the
 * dialog that the lists share. One shift, taken from the first entry, is added to all entries;
 * times past midnight wrap round and the list is sorted again, so the first entry may end up last.
 * The dialog keeps its target list in wind, and the list that asked last replaces the one before.
 * A closed dialog goes away by deferred deletion, which the tests have to run themselves.
 */
#include "timed/shiftstarttimeswindow.h"
#include "timed/timedtestsupport.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

using TimedShiftTest = TimedTest;

QList<double> starts(const TimedStartWindow& list)
{
    QList<double> all;
    for (const TimedEntry& e : list.entries)
        all << e.startTime;
    return all;
}

TEST_F(TimedShiftTest, TheFirstEntryMovesToTheTypedTimeAndTheRestKeepTheirDistance)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    // In the second case the shift is 82800 - 79200 = 3600, so 84600 becomes 88200, wraps to 1800
    // and moves up to the front. With a start of 100.5 and 200 typed the difference is 99.5; only
    // the 99 whole seconds are used, which gives 199.5 and 299.
    const struct {
        const char* name;
        QList<double> before;
        const char* typed;
        QList<double> after;
    } cases[] = {
        {"plain shift", {36000, 37800, 40500}, "14:00:00", {50400, 52200, 54900}},
        {"past midnight moves up", {79200, 84600}, "23:00:00", {1800, 82800}},
        {"bare number is seconds", {36000}, "3600", {3600}},
        {"hours and minutes", {0}, "1:30", {5400}},
        {"whole-second shift", {100.5, 200}, "0:0:200", {199.5, 299}},
        {"letters are midnight", {500}, "abc", {0}},
    };
    for (const auto& c : cases) {
        auto* list = new TimedStartWindow;
        for (double start : c.before)
            list->AddFile(file, title("x"), start);
        for (TimedEntry& e : list->entries)
            e.hasPlayed = true;
        list->dirty = false;
        // Here a number alone means seconds, whereas the Start cell of the list reads it as hours.
        list->Refactor(ShiftStartTimesWindow::TypedSeconds(QString::fromLatin1(c.typed)));
        EXPECT_EQ(starts(*list), c.after) << c.name;
        for (const TimedEntry& e : list->entries)
            EXPECT_FALSE(e.hasPlayed) << c.name;
        EXPECT_TRUE(list->dirty) << c.name;
        delete list;
    }
}

TEST_F(TimedShiftTest, EqualStartsAfterAShiftFollowTheExchangeSort)
{
    const QString file = sound(QStringLiteral("a.wav"), 1.0);
    TimedStartWindow* list = newList();
    list->AddFile(file, title("P"), 79200);
    list->AddFile(file, title("Q"), 79200);
    list->AddFile(file, title("R"), 82800);
    ASSERT_EQ(titles(*list), QStringList({"P", "Q", "R"}));
    // All three move by 3600. R reaches 86400, a full day, and becomes 0. The sort then exchanges
    // P with R, which leaves Q ahead of P although their starts are equal.
    list->Refactor(82800);
    EXPECT_EQ(titles(*list), QStringList({"R", "Q", "P"}));
    EXPECT_EQ(starts(*list), QList<double>({0, 82800, 82800}));
}

TEST_F(TimedShiftTest, AnEmptyListOnlyBecomesChanged)
{
    TimedStartWindow* list = newList();
    // There is no first entry to take a shift from, yet the list still counts as changed.
    list->Refactor(1000);
    EXPECT_EQ(list->numFiles(), 0);
    EXPECT_TRUE(list->dirty);
}

TEST_F(TimedShiftTest, OneDialogServesTheListThatAskedLast)
{
    setTimeOfDay(9 * 3600 + 5 * 60 + 7);
    TimedStartWindow* first = newList();
    TimedStartWindow* second = newList();
    first->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a"), 100);
    first->Event_KeyDown(QStringLiteral("r"));
    ShiftStartTimesWindow* dialog = ShiftStartTimesWindow::ShowShared();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Start Time"));
    // A new dialog offers the present time, without leading zeros.
    EXPECT_EQ(dialog->EditStartTime->text(), QStringLiteral("9:5:7"));
    EXPECT_EQ(dialog->wind, first);
    dialog->EditStartTime->setText(QStringLiteral("0:10:0"));
    // Asking from the second list changes the target but keeps the text already typed.
    second->Event_KeyDown(QStringLiteral("R"));
    EXPECT_EQ(ShiftStartTimesWindow::ShowShared(), dialog);
    EXPECT_EQ(dialog->wind, second);
    EXPECT_EQ(dialog->EditStartTime->text(), QStringLiteral("0:10:0"));

    // A list closed meanwhile is left alone.
    dialog->init(first);
    delete first;
    dialog->OKButton_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(second->numFiles(), 0);
}

TEST_F(TimedShiftTest, OkShiftsTheTargetAndCancelChangesNothing)
{
    TimedStartWindow* list = newList();
    list->AddFile(sound(QStringLiteral("a.wav"), 1.0), title("a"), 100);
    list->ManagementResetStartTimes();
    ShiftStartTimesWindow* dialog = ShiftStartTimesWindow::ShowShared();
    dialog->EditStartTime->setText(QStringLiteral("2:0:0"));
    dialog->CancelButton_Action();
    EXPECT_EQ(list->entries[0].startTime, 100.0);
    // The cancelled dialog may be gone after this line, so the pointer is fetched again before it
    // is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list->ManagementResetStartTimes();
    dialog = ShiftStartTimesWindow::ShowShared();
    dialog->EditStartTime->setText(QStringLiteral("2:0:0"));
    dialog->OKButton_Action();
    EXPECT_EQ(list->entries[0].startTime, 7200.0);
}

} // namespace

namespace {

TEST_F(TimedShiftTest, TheKeyROpensTheDialogWhileTheListHasTheFocus)
{
    TimedStartWindow* list = newList();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    // The key goes to the grid, which has the focus in normal use, and not to the window. The grid
    // must pass it on, and one dialog aimed at this list must appear.
    QCoreApplication::sendEvent(list->EntryList, &press);
    int dialogs = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ShiftStartTimesWindow*>(w)) {
            ++dialogs;
            EXPECT_EQ(d->wind, list);
        }
    EXPECT_EQ(dialogs, 1);
}

} // namespace
