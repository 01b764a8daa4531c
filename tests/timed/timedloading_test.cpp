#include "common/rowpasses.h"
#include "timed/timedtestsupport.h"

namespace {

class TimedLoadingTest : public TimedTest {
protected:
    // A stored list of `count` entries at one minute from each other, on files of 2 and 3 seconds in turn.
    TimedStartWindow* openStoredList(int count) { return openFile(storedLongList(count)); }

    QString storedLongList(int count)
    {
        const QString lengths[] = {sound(QStringLiteral("two.wav"), 2.0), sound(QStringLiteral("three.wav"), 3.0)};
        QList<TimedPlaylistFile::Entry> stored;
        for (int k = 0; k < count; ++k)
            stored << TimedPlaylistFile::Entry{QByteArray("T") + QByteArray::number(k), 600.0 + 60 * k, lengths[k % 2]};
        return storedList(QStringLiteral("Long"), stored);
    }

    // The list as the File menu opens it, once its reading is done.
    TimedStartWindow* openFromTheMenu(int count)
    {
        dialogs.openAnswer = storedLongList(count);
        application->FileOpenTimedPlayList();
        EXPECT_EQ(openedList(), nullptr) << "no window before the list is read";
        finishBackgroundWork(*application);
        return openedList();
    }

    static TimedStartWindow* openedList()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TimedStartWindow*>(window))
                return list;
        return nullptr;
    }
};

// Every entry's file opened on the event loop while the list was read held
// it for about a minute on the longest list.
TEST_F(TimedLoadingTest, OpeningAListOpensNoPlayerOnTheEventLoop)
{
    TimedStartWindow* list = openStoredList(10);
    ASSERT_EQ(list->numFiles(), 10);
    EXPECT_TRUE(std::none_of(list->entries.begin(), list->entries.end(),
                             [](const TimedEntry& entry) { return entry.movie->hasAudio(); }));
    EXPECT_EQ(list->EntryList->rowCount(), 10);
    EXPECT_EQ(list->EntryList->Cell(9, 1), QStringLiteral("T9"));
    EXPECT_EQ(list->EntryList->Cell(9, 3), QStringLiteral("00:00:00 "));

    finishOpeningPlayers(*list->playerLoader);
    EXPECT_TRUE(std::all_of(list->entries.begin(), list->entries.end(),
                            [](const TimedEntry& entry) { return entry.movie->hasAudio(); }));
    EXPECT_EQ(list->entries[9].duration, 3);
    EXPECT_EQ(list->EntryList->Cell(8, 3), QStringLiteral("00:00:02 "));
    EXPECT_EQ(list->EntryList->Cell(9, 3), QStringLiteral("00:00:03 "));
}

TEST_F(TimedLoadingTest, AnEntryDueBeforeTheLoaderReachesItPlaysAtOnce)
{
    TimedStartWindow* list = openStoredList(10);
    setTimeOfDay(600 + 60 * 5);
    list->ScheduleTimer_Action();
    EXPECT_TRUE(sounding(list->entries[5]));
    EXPECT_TRUE(list->playing);
    EXPECT_EQ(list->EntryList->Cell(5, 3), QStringLiteral("00:00:03 "));
    finishOpeningPlayers(*list->playerLoader);
    EXPECT_TRUE(sounding(list->entries[5]));
}

// Read and shown at once, the longest list held the event loop for more
// than a quarter of a second.
TEST_F(TimedLoadingTest, ALongListFromTheMenuIsReadInTheBackgroundAndItsScheduleSeesEveryEntry)
{
    constexpr int count = RowPasses::rowsPerPass + 420; // every start within the day
    static_assert(600 + 60 * count < 24 * 3600);
    TimedStartWindow* list = openFromTheMenu(count);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->numFiles(), count);
    EXPECT_EQ(list->EntryList->rowCount(), count);
    EXPECT_EQ(list->EntryList->Cell(count - 1, 1), QString()) << "the last rows come in later passes";

    setTimeOfDay(600 + 60 * (count - 2));
    list->ScheduleTimer_Action();
    EXPECT_TRUE(sounding(list->entries[std::size_t(count - 2)]));
    list->rowPasses->finish();
    QStringList expected;
    for (int k = 0; k < count; ++k)
        expected << QStringLiteral("T%1").arg(k);
    EXPECT_EQ(titles(*list), expected);
    EXPECT_EQ(list->EntryList->Cell(count - 2, 0), QStringLiteral("\u2022")) << "the entry played is marked";
    EXPECT_EQ(list->EntryList->Cell(count - 1, 0), QStringLiteral(" "));
}

} // namespace
