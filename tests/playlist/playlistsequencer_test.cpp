/*
 * Drives the playlist's sequencer by hand on fake players and checks which entry sounds, which is
 * current and how the levels fade. One tick() stands for a quarter of a second of playing, so
 * positions and levels can be worked out exactly. Fade steps and pauses within a fade have tests
 * of their own; other transitions form a table whose cases build a list, act on it and state the
 * outcome. Window and players are checked apart, since an entry can sound without being current,
 * and the list can count as playing while nothing sounds.
 */
#include "playlist/playlistentrypoll.h"
#include "playlisttestsupport.h"

#include <QTimer>
#include <functional>

namespace {

class PlaylistSequencerTest : public PlaylistTest {};

// Levels as the sequencer applies them, truncated, slider at full.
std::vector<int> truncatedLevels(const std::vector<double>& levels, size_t from)
{
    std::vector<int> out;
    for (size_t i = from; i < levels.size(); ++i)
        out.push_back(int(levels[i]));
    return out;
}

TEST_F(PlaylistSequencerTest, FourSecondCrossFadeStepsBothLevelsAndHandsOverOnTheSeventeenthStep)
{
    build({"a.wav", "b.wav"});
    // 4 seconds at four ticks each are 16 steps, so a step changes the level by 255 / 16 =
    // 15.9375.
    setCrossFade(4);
    EXPECT_DOUBLE_EQ(window->fadeRate, 255.0 / 16);
    window->PlayButton_Action();
    FakePlaylistPlayer* a = player(0);
    FakePlaylistPlayer* b = player(1);
    const size_t aBefore = a->levels.size(), bBefore = b->levels.size();
    int ticks = 0;
    while (!b->playing && ticks < 100) {
        tick();
        ++ticks;
    }
    // Position 6.25 is the first past 4 s before the end of 10 s.
    EXPECT_EQ(ticks, 25);
    EXPECT_DOUBLE_EQ(a->position, 6.25);
    // The tick that started the second entry was also the first fade step, so 15 more make 16.
    tick(15);
    const std::vector<int> out = truncatedLevels(a->levels, aBefore);
    // The incoming entry is cued at 0 before its first step.
    const std::vector<int> in = truncatedLevels(b->levels, bBefore + 1);
    ASSERT_EQ(out.size(), 16u);
    ASSERT_EQ(in.size(), 16u);
    for (int step = 0; step < 16; ++step) {
        // Step 0 gives 255 - 15.9375 = 239.06, cut to 239, on the way out and 15.94, cut to 15, on
        // the way in.
        EXPECT_EQ(out[step], int(255 - 255.0 / 16 * (step + 1))) << "outgoing step " << step;
        EXPECT_EQ(in[step], int(255.0 / 16 * (step + 1))) << "incoming step " << step;
    }
    EXPECT_EQ(out.front(), 239);
    EXPECT_EQ(in.front(), 15);
    EXPECT_EQ(out.back(), 0);
    EXPECT_EQ(in.back(), 255);
    EXPECT_EQ(window->currentTrack, 0) << "no hand-over before the 17th step";
    // The levels are already at 0 and 255; the hand-over takes a tick of its own.
    tick();
    EXPECT_EQ(window->currentTrack, 1);
    EXPECT_FALSE(a->playing);
    EXPECT_TRUE(b->playing);
}

// A pause mid-way through a cross-fade holds both entries and the fade;
// playing again takes all of it on from there.
TEST_F(PlaylistSequencerTest, PauseDuringACrossFadeHoldsBothEntriesAndPlayResumesTheFadeWhereItStood)
{
    const struct {
        const char* name;
        std::function<void(PlayListWindow&)> pause;
        std::function<void(PlayListWindow&)> resume;
    } cases[] = {
        {"the Pause button",
         [](PlayListWindow& w) {
             // setChecked() emits no clicked signal, so the handler is called by hand; the third
             // case uses click(), which does both.
             w.PauseButton->setChecked(true);
             w.PauseButton_Action();
         },
         [](PlayListWindow& w) {
             w.PauseButton->setChecked(false);
             w.PauseButton_Action();
         }},
        {"pause, then Play", [](PlayListWindow& w) { w.PausePlaying(); }, [](PlayListWindow& w) { w.Play(); }},
        {"the Pause button, then the Play button", [](PlayListWindow& w) { w.PauseButton->click(); },
         [](PlayListWindow& w) { w.PlayButton_Action(); }},
    };
    for (const auto& c : cases) {
        delete window.data();
        window = new PlayListWindow;
        build({"a.wav", "b.wav", "c.wav"});
        setCrossFade(4);
        window->PlayButton_Action();
        FakePlaylistPlayer* a = player(0);
        FakePlaylistPlayer* b = player(1);
        // 25 ticks start the fade and take its first step, and 6 more bring it to step 7 of 16.
        tick(25 + 6);
        ASSERT_TRUE(a->playing && b->playing) << c.name << ": the cross-fade is under way";
        const double out = a->volume, in = b->volume, bAt = b->position;
        const int bStarts = b->starts;

        c.pause(*window);
        EXPECT_FALSE(a->playing) << c.name;
        EXPECT_FALSE(b->playing) << c.name << ": the incoming entry pauses too";
        // Ten seconds are longer than the rest of the fade or of either file, so anything still
        // running would show.
        tick(40);
        EXPECT_EQ(window->currentTrack, 0) << c.name << ": no hand-over while paused";
        EXPECT_DOUBLE_EQ(a->volume, out) << c.name;
        EXPECT_DOUBLE_EQ(b->volume, in) << c.name;
        EXPECT_DOUBLE_EQ(b->position, bAt) << c.name;

        c.resume(*window);
        EXPECT_FALSE(window->paused) << c.name;
        EXPECT_TRUE(a->playing && b->playing) << c.name;
        tick();
        EXPECT_LT(a->volume, out) << c.name << ": the fade goes on from where it stood";
        EXPECT_GT(b->volume, in) << c.name;
        EXPECT_DOUBLE_EQ(b->position, bAt + 0.25) << c.name << ": the incoming entry plays on";
        EXPECT_FALSE(window->PauseButton->isChecked()) << c.name;
        // Nine fade steps and the hand-over were left at the pause; this makes 11 ticks since the
        // resume, enough for both.
        tick(10);
        EXPECT_EQ(b->starts, bStarts) << c.name << ": the incoming entry is not started again";
        EXPECT_EQ(window->currentTrack, 1) << c.name << ": the hand-over comes";
        EXPECT_FALSE(a->playing) << c.name;
        EXPECT_TRUE(b->playing) << c.name;
    }
}

struct SequencerCase {
    const char* name;
    // This refers to the names written in the table and does not own them, so a case must not
    // outlive the table it was written in.
    std::initializer_list<const char*> entries;
    // The fixture is declared here by name only, because it is defined below and its run() takes
    // this struct.
    std::function<void(class SequencerTable&)> act;
    qint64 currentTrack;
    bool playing;
    std::vector<bool> sounding; // per entry with a player, in entry order
    std::function<void(class SequencerTable&, const std::string&)> check = {};
};

class SequencerTable : public PlaylistSequencerTest {
public:
    // Runs one case in a new window: act first, then the checks shared by the table, then the
    // case's own check. That one comes last because it may tick or press further, which would
    // upset the shared expectations.
    void run(const SequencerCase& c)
    {
        delete window.data();
        window = new PlayListWindow;
        build(c.entries);
        c.act(*this);
        EXPECT_EQ(window->currentTrack, c.currentTrack) << c.name;
        EXPECT_EQ(window->playing, c.playing) << c.name;
        std::vector<bool> sounding;
        for (qint64 e = 0; e < window->numFiles(); ++e) {
            // Pause and delay entries have no player and are skipped, so a.wav, DELAY, b.wav gives
            // two values, not three.
            if (FakePlaylistPlayer* p = player(e))
                sounding.push_back(p->playing);
        }
        EXPECT_EQ(sounding, c.sounding) << c.name;
        EXPECT_EQ(window->PauseButton->isChecked(), window->paused) << c.name << ": the Pause button shows the pause";
        if (c.check)
            c.check(*this, c.name);
    }
    void press(QToolButton* button) { button->setChecked(true); }
    // Four ticks a second: 10.25 seconds are 41 ticks.
    void seconds(double s) { tick(int(s * 4)); }
};

TEST_F(SequencerTable, EntriesFollowEachOtherThroughCutsDelaysPausesFadesAndStops)
{
    using T = SequencerTable;
    const SequencerCase cases[] = {
        {"no cross-fade: the next entry starts on the done tick and takes over one tick later",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             // Tick 40 reaches the end at 10 seconds and starts b.wav, but the current entry is
             // still 0 until the next tick.
             t.seconds(10);
         },
         0,
         true,
         {false, true},
         [](T& t, const std::string& name) {
             EXPECT_EQ(t.player(1)->levels.back(), 255.0) << name;
             t.tick();
             EXPECT_EQ(t.window->currentTrack, 1) << name;
             EXPECT_EQ(t.player(0)->position, 0.0) << name << ": the first is rewound";
         }},
        {"cut in and cut out",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.window->entries[0].startPlayTime = 2;
             t.window->entries[0].endPlayTime = 3;
             t.window->entries[1].startPlayTime = 1.5;
             t.window->PlayButton_Action();
             EXPECT_EQ(t.player(0)->position, 2.0);
             // a.wav plays from 2 to 7. Twenty ticks reach 7.0, and the 21st goes past it and
             // starts b.wav at 1.5; the next tick makes b.wav current and moves it to 1.75.
             t.tick(21);
             t.tick();
         },
         1,
         true,
         {false, true},
         [](T& t, const std::string& name) { EXPECT_DOUBLE_EQ(t.player(1)->position, 1.75) << name; }},
        {"a delay entry arms the delay timer and the entry after it starts at its cut in",
         {"a.wav", "DELAY 30", "b.wav"},
         [](T& t) {
             t.window->entries[2].startPlayTime = 5;
             t.window->PlayButton_Action();
             t.seconds(10);
             EXPECT_TRUE(t.window->PlayTimer->isActive());
             EXPECT_EQ(t.window->PlayTimer->interval(), 30000);
             EXPECT_EQ(t.window->currentTrack, 1);
             // Called directly in place of waiting 30 seconds. b.wav becomes current at once, with
             // no tick needed.
             t.window->PlayTimer_Action();
         },
         2,
         true,
         {false, true},
         [](T& t, const std::string& name) { EXPECT_EQ(t.player(2)->position, 5.0) << name; }},
        {"Return after a pause entry plays on and the list advances to its end",
         {"a.wav", "PAUSE", "b.wav", "c.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             // The pause entry is reached at 10 seconds; five more show that the list waits there,
             // still counted as playing.
             t.seconds(15);
             EXPECT_EQ(t.window->currentTrack, 1);
             EXPECT_TRUE(t.window->playing);
             t.window->EntryList_KeyDown(QString(QChar(13)));
             t.seconds(10.5);
         },
         3,
         true,
         {false, false, true}},
        {"the end of the list without Loop",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             t.seconds(21);
         },
         1,
         false,
         {false, false},
         [](T& t, const std::string& name) {
             EXPECT_EQ(t.window->nextTrack, 0) << name;
             // The ticks left the current entry on the last row; it is back at the first after
             // these refreshes, and does not play.
             t.window->StatusTimer_Action();
             t.window->StatusTimer_Action();
             EXPECT_EQ(t.window->currentTrack, 0) << name;
             EXPECT_FALSE(t.player(0)->playing) << name;
         }},
        {"the end of the list with Loop starts it again",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.press(t.window->LoopPlaylistButton);
             t.window->PlayButton_Action();
             t.seconds(21);
             t.window->StatusTimer_Action();
             t.window->StatusTimer_Action();
         },
         0,
         true,
         {true, false}},
        {"the end of the list after a cross-fade",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.setCrossFade(2);
             t.window->PlayButton_Action();
             t.seconds(22);
         },
         0,
         false,
         {false, false}},
        {"Play One Cut: the next entry is cued silent and becomes current",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.press(t.window->OnceButton);
             t.window->PlayButton_Action();
             t.seconds(10.25);
             // paused and playing are both true at this point: the list waits on b.wav and has not
             // stopped.
             EXPECT_TRUE(t.window->paused);
         },
         1,
         true,
         {false, false},
         [](T& t, const std::string& name) {
             t.window->PlayButton_Action();
             EXPECT_TRUE(t.player(1)->playing) << name << ": Play resumes it";
         }},
        {"Play One Cut with a cross-fade: the Pause button pauses the cut fading out, and resumes it",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.press(t.window->OnceButton);
             t.setCrossFade(2);
             t.window->PlayButton_Action();
             t.seconds(8.5);
             EXPECT_TRUE(t.window->PauseButton->isChecked()) << "the list pauses at the end of this cut";
             // The button is already down, so the click by itself would let it up. The window has
             // to pause the sounding cut and leave the button down.
             t.window->PauseButton->click();
             EXPECT_FALSE(t.player(0)->playing) << "a press in the fade pauses it";
             EXPECT_TRUE(t.window->PauseButton->isChecked());
             t.seconds(5);
             EXPECT_DOUBLE_EQ(t.player(0)->position, 8.5);
             t.window->PauseButton->click();
             EXPECT_TRUE(t.player(0)->playing) << "a second press resumes it";
             t.seconds(3);
         },
         1,
         true,
         {false, false}},
        {"Stop cancels a pending delay",
         {"a.wav", "DELAY 5", "b.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             t.seconds(10);
             // If the timer ran on, it would start b.wav after the stop.
             t.window->StopButton_Action();
         },
         1,
         false,
         {false, false},
         [](T& t, const std::string& name) { EXPECT_FALSE(t.window->PlayTimer->isActive()) << name; }},
        {"the application-wide stop cancels a pending delay",
         {"a.wav", "DELAY 5", "b.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             t.seconds(10);
             app().StopAllRacksPlayback();
         },
         1,
         false,
         {false, false},
         [](T& t, const std::string& name) { EXPECT_FALSE(t.window->PlayTimer->isActive()) << name; }},
        {"an application-wide stop is not undone by the whole-list loop",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.press(t.window->LoopPlaylistButton);
             t.window->PlayButton_Action();
             t.seconds(1);
             app().StopAllRacksPlayback();
             // A looping list starts over once it has ended, and these refreshes would show it
             // doing so after a stop.
             for (int i = 0; i < 3; ++i)
                 t.window->StatusTimer_Action();
         },
         0,
         false,
         {false, false}},
        {"Skip during a fade plays on",
         {"a.wav", "b.wav", "c.wav"},
         [](T& t) {
             t.setCrossFade(4);
             t.window->PlayButton_Action();
             t.seconds(7);
             EXPECT_TRUE(t.player(1)->playing);
             t.window->SkipButton_Action();
             // Three more seconds stay short of b.wav's own fade, which is due past 6 seconds.
             t.seconds(3);
         },
         1,
         true,
         {false, true, false}},
        {"Loop each track with a cross-fade loops without fading",
         {"a.wav", "b.wav"},
         [](T& t) {
             t.setCrossFade(2);
             t.press(t.window->LoopButton);
             t.window->PlayButton_Action();
             // Two full rounds and half of a third. A fade would have started b.wav at 8.25
             // seconds.
             t.seconds(25);
         },
         0,
         true,
         {true, false}},
        {"a fade into a pause entry fades the outgoing entry out and stops it",
         {"a.wav", "PAUSE", "b.wav"},
         [](T& t) {
             t.setCrossFade(2);
             t.window->PlayButton_Action();
             t.seconds(8.25);
             // Unlike in a fade between two files, the pause entry is current at once, while a.wav
             // is still fading.
             EXPECT_EQ(t.window->currentTrack, 1);
             EXPECT_TRUE(t.player(0)->playing);
             t.seconds(2.5);
         },
         1,
         true,
         {false, false},
         [](T& t, const std::string& name) {
             EXPECT_EQ(t.player(0)->position, 0.0) << name << ": rewound";
             // Eight steps of 31.875 make the fade; a last level below 32.875 shows that the entry
             // was faded out and not cut off.
             EXPECT_LT(t.player(0)->levels.back(), 255.0 / 8 + 1) << name;
         }},
        {"the playing entry stays supervised when an entry above it goes",
         {"a.wav", "b.wav", "c.wav"},
         [](T& t) {
             t.window->PlayButton_Action();
             t.seconds(10.25);
             t.window->deleteRow(0);
             // Deleting row 0 makes b.wav row 0. It is still watched to its end, so c.wav, now row
             // 1, follows it.
             t.seconds(10.25);
         },
         1,
         true,
         {false, true}},
    };
    for (const SequencerCase& c : cases)
        run(c);
}

TEST_F(PlaylistSequencerTest, TicksDoNothingWhileTheListIsNotPlaying)
{
    build({"a.wav", "b.wav"});
    // Set while the list is stopped: a sequencer that looked only at the player would start b.wav.
    player(0)->done = true;
    tick(8);
    window->playerPoll->Action();
    EXPECT_EQ(window->currentTrack, 0);
    EXPECT_FALSE(player(1)->playing);
    EXPECT_EQ(player(0)->polls, 0);
    EXPECT_EQ(window->sequencer->interval(), PlaylistSequencer::periodMs);
    EXPECT_EQ(window->playerPoll->interval(), PlaylistEntryPoll::periodMs);
}

} // namespace
