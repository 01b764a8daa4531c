/*
 * Checks the loader that opens a list's waiting players little by little. On a tick it asks for
 * sound files to be prepared, up to a limit, opens the players that are ready and tells the list;
 * it stops once none is waiting. A fake list records what the loader does. The tests run single
 * ticks through Action() or leave the whole run to finishOpeningPlayers, after Start() in either
 * case.
 */
#include "player/listloader.h"
#include "player/playertestsupport.h"

#include <vector>

namespace {

// Entries whose players wait, on sound files or on nothing to prepare; a
// null entry has no player.
class FakeList : public ListLoader::List {
public:
    qint64 entryCount() const override { return qint64(waiting.size()); }
    PlayerOpening* waitingPlayer(qint64 i) override
    {
        ++looks;
        return waiting[std::size_t(i)] ? &openings[std::size_t(i)] : nullptr;
    }
    void openWaitingPlayer(qint64 i) override
    {
        // From now on waitingPlayer gives null for this entry, which is how the loader learns that
        // it is done.
        waiting[std::size_t(i)] = false;
        opened.push_back(i);
    }
    void playersOpened() override { heard.push_back(opened.size()); }

    void add(const QString& file, bool hasPlayer = true)
    {
        openings.push_back(PlayerOpening{file});
        waiting.push_back(hasPlayer);
    }
    // The list never sets this flag itself, so the count shows how many preparations were asked
    // for.
    qsizetype asked() const
    {
        return std::count_if(openings.begin(), openings.end(), [](const PlayerOpening& o) { return o.asked; });
    }

    // Shares its index with waiting. A pointer handed out by waitingPlayer lasts only until the
    // next add, since growing the vector may move its entries.
    std::vector<PlayerOpening> openings;
    std::vector<bool> waiting;
    std::vector<qint64> opened;
    std::vector<std::size_t> heard; // players opened by each time the list heard of them
    qint64 looks = 0; // entries the loader looked at
};

class ListLoaderTest : public PlayerTest {
protected:
    FakeList list;
};

TEST_F(ListLoaderTest, OpensEachWaitingPlayerOnceItsFileIsPreparedInListOrderThenStops)
{
    // Entry 1 has no player and entry 3 no file, so the first tick can open only 3. Entries 0, 2
    // and 4 are asked for, although 0 and 4 share a file, and open in that order once prepared.
    list.add(sound(QStringLiteral("a.wav"), 1.0));
    list.add(QString(), false);
    list.add(sound(QStringLiteral("b.wav"), 1.0));
    list.add(QString());
    list.add(sound(QStringLiteral("a.wav"), 1.0));
    ListLoader loader(list);
    loader.Start();
    ASSERT_TRUE(loader.isActive());
    loader.Action();
    EXPECT_EQ(list.opened, std::vector<qint64>({3})) << "nothing to prepare opens at once; the files are at work";
    EXPECT_EQ(list.asked(), 3);
    // Waiting here makes sure the next tick finds all three files ready, whatever the machine's
    // speed.
    AudioEngine::instance().waitForPreparations();
    loader.Action();
    EXPECT_EQ(list.opened, std::vector<qint64>({3, 0, 2, 4}));
    // The tick that opens the last players does not end the run; the next one, which finds none
    // waiting, does.
    EXPECT_FALSE(loader.finished());
    loader.Action();
    EXPECT_TRUE(loader.finished());
    EXPECT_FALSE(loader.isActive());
    ASSERT_FALSE(list.heard.empty());
    EXPECT_EQ(list.heard.back(), 4u) << "the list hears of the last player opened";

    list.add(sound(QStringLiteral("b.wav"), 1.0));
    loader.Start();
    finishOpeningPlayers(loader);
    EXPECT_EQ(list.opened.back(), 5) << "an entry added later is opened too";
}

TEST_F(ListLoaderTest, OnlySoManyPreparationsAreAtWorkAtOnce)
{
    const QString file = sound(QStringLiteral("a.wav"), 0.5);
    // Twenty entries beyond the limit show that the first tick stops asking there and that the
    // rest still get their turn.
    for (int k = 0; k < ListLoader::preparationsAhead + 20; ++k)
        list.add(file);
    ListLoader loader(list);
    loader.Start();
    loader.Action();
    EXPECT_EQ(list.asked(), ListLoader::preparationsAhead);
    finishOpeningPlayers(loader);
    EXPECT_TRUE(loader.finished());
    EXPECT_EQ(list.opened.size(), std::size_t(ListLoader::preparationsAhead + 20));
}

TEST_F(ListLoaderTest, APlayerThatOpenedByItselfIsLeftAlone)
{
    list.add(sound(QStringLiteral("a.wav"), 1.0));
    list.add(sound(QStringLiteral("b.wav"), 1.0));
    ListLoader loader(list);
    loader.Start();
    loader.Action();
    // The player opened by other means while its file was being prepared, so the loader must ask
    // the list again before opening it.
    list.waiting[0] = false;
    finishOpeningPlayers(loader);
    EXPECT_EQ(list.opened, std::vector<qint64>({1}));
    EXPECT_TRUE(loader.finished());
}

TEST_F(ListLoaderTest, ALongListIsLookedThroughAboutOnceNotFromItsFirstEntryEveryTick)
{
    // At most preparationsAhead files are at work at once, so the list takes at least 24 ticks.
    // Starting each tick at the first entry would add up to about 12.5 looks per entry (1 + 2 +
    // ... + 24 is 300, over 24), well above the 6 allowed below.
    constexpr int entries = 24 * ListLoader::preparationsAhead;
    const QString file = sound(QStringLiteral("a.wav"), 0.02);
    for (int k = 0; k < entries; ++k)
        list.add(file);
    ListLoader loader(list);
    loader.Start();
    finishOpeningPlayers(loader);
    ASSERT_TRUE(loader.finished());
    EXPECT_EQ(list.opened.size(), std::size_t(entries));
    EXPECT_LT(list.looks, 6 * entries) << "each tick looked again at the entries opened before";
}

TEST_F(ListLoaderTest, AnEntryThatWaitsAgainAfterTheLoaderPassedItIsOpenedAtTheNextStart)
{
    list.add(sound(QStringLiteral("a.wav"), 1.0));
    list.add(sound(QStringLiteral("b.wav"), 1.0));
    ListLoader loader(list);
    loader.Start();
    finishOpeningPlayers(loader);
    // Entry 0 waits again with nothing asked for, as if never opened. The loader is already past
    // it, so the new Start must look from the front again.
    list.waiting[0] = true;
    list.openings[0].asked = false;
    loader.Start();
    finishOpeningPlayers(loader);
    EXPECT_EQ(list.opened, std::vector<qint64>({0, 1, 0}));
}

} // namespace
