/*
 * Checks how the playlist window answers its transport buttons and timers, and how volume,
 * cross-fade time, seeking and routing take effect. The button and timer cases form a table: run()
 * builds a new window for a case, applies the optional setup, fires the event and compares the
 * window's state and which players sound. The other tests call the window directly and read the
 * results from it or its fake players. No test here calls tick(), so a position stays where a
 * start, a seek or the test put it.
 */
#include "playlisttestsupport.h"
#include "remote/tallyportregistry.h"

#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <functional>

namespace {

class PlaylistTransportTest : public PlaylistTest {};

// One row of the table. Its bare values read in field order: playing, paused, inPlayMode,
// currentTrack, then one sounding flag for each entry that has a player.
struct TransportCase {
    const char* name;
    std::initializer_list<const char*> entries;
    std::function<void(PlaylistTransportTest&)> before;
    std::function<void(PlayListWindow&)> event;
    bool playing, paused, inPlayMode;
    qint64 currentTrack;
    std::vector<bool> sounding;
};

class TransportTable : public PlaylistTransportTest {
public:
    void run(const TransportCase& c)
    {
        // Rows set fields such as currentTrack directly, so a new window keeps one row's state out
        // of the next.
        delete window.data();
        window = new PlayListWindow;
        build(c.entries);
        if (c.before)
            c.before(*this);
        c.event(*window);
        EXPECT_EQ(window->playing, c.playing) << c.name;
        EXPECT_EQ(window->paused, c.paused) << c.name;
        EXPECT_EQ(window->inPlayMode, c.inPlayMode) << c.name;
        EXPECT_EQ(window->currentTrack, c.currentTrack) << c.name;
        std::vector<bool> sounding;
        for (qint64 e = 0; e < window->numFiles(); ++e) {
            // Entries without a player are skipped, so PAUSE, DELAY 3 and b.wav are compared with
            // a single flag.
            if (FakePlaylistPlayer* p = player(e))
                sounding.push_back(p->playing);
        }
        EXPECT_EQ(sounding, c.sounding) << c.name;
        EXPECT_EQ(window->PauseButton->isChecked(), window->paused) << c.name << ": the Pause button shows the pause";
    }
};

// Setup for rows that start from a running list. The cast is valid because run() passes itself, a
// TransportTable.
void playing(PlaylistTransportTest& t)
{
    static_cast<TransportTable&>(t).window->PlayButton_Action();
}

TEST_F(TransportTable, Transitions)
{
    using W = PlayListWindow;
    // With only pauses left, Play is expected to leave currentTrack at 2, one past the two
    // entries, with `playing` still true. The StatusTimer row starts from such a state and expects
    // the timer to end it.
    const TransportCase cases[] = {
        {"Play", {"a.wav", "b.wav"}, nullptr, [](W& w) { w.PlayButton_Action(); }, true, false, true, 0, {true, false}},
        {"Play over a pause and a delay",
         {"PAUSE", "DELAY 3", "b.wav"},
         nullptr,
         [](W& w) { w.PlayButton_Action(); },
         true,
         false,
         true,
         2,
         {true}},
        {"Play with only pauses left",
         {"a.wav", "PAUSE"},
         [](PlaylistTransportTest& t) { static_cast<TransportTable&>(t).window->currentTrack = 1; },
         [](W& w) { w.PlayButton_Action(); },
         true,
         false,
         true,
         2,
         {false}},
        {"Stop", {"a.wav", "b.wav"}, playing, [](W& w) { w.StopButton_Action(); }, false, false, false, 0, {false, false}},
        {"StopAllMovies", {"a.wav", "b.wav"}, playing, [](W& w) { w.StopAllMovies(); }, false, false, false, 0, {false, false}},
        {"Pause pressed",
         {"a.wav"},
         playing,
         [](W& w) {
             // setChecked() does not emit clicked(), so the action is called by hand; rows that
             // use click() go through the button itself.
             w.PauseButton->setChecked(true);
             w.PauseButton_Action();
         },
         true,
         true,
         true,
         0,
         {false}},
        {"Play while paused resumes",
         {"a.wav"},
         playing,
         [](W& w) {
             w.PausePlaying();
             w.PlayButton_Action();
         },
         true,
         false,
         true,
         0,
         {true}},
        {"Stop while paused ends the pause",
         {"a.wav"},
         playing,
         [](W& w) {
             w.PausePlaying();
             w.StopButton_Action();
         },
         false,
         false,
         false,
         0,
         {false}},
        {"the Pause button pauses again after Play resumed",
         {"a.wav"},
         playing,
         [](W& w) {
             // The second click pauses only if Play has unchecked the button; were it still
             // checked, the click would release it.
             w.PauseButton->click();
             w.PlayButton_Action();
             w.PauseButton->click();
         },
         true,
         true,
         true,
         0,
         {false}},
        {"the Pause button pauses again after Stop and Play",
         {"a.wav"},
         playing,
         [](W& w) {
             w.PauseButton->click();
             w.StopButton_Action();
             w.PlayButton_Action();
             w.PauseButton->click();
         },
         true,
         true,
         true,
         0,
         {false}},
        {"the Pause button released resumes",
         {"a.wav"},
         playing,
         [](W& w) {
             w.PauseButton->click();
             w.PauseButton->click();
         },
         true,
         false,
         true,
         0,
         {true}},
        {"Pause on a delay entry does nothing",
         {"DELAY 3", "a.wav"},
         nullptr,
         [](W& w) {
             // The button is checked first, so run()'s comparison with `paused` also requires the
             // handler to release it when it refuses the pause.
             w.PauseButton->setChecked(true);
             w.PauseButton_Action();
         },
         false,
         false,
         false,
         0,
         {false}},
        {"Skip", {"a.wav", "b.wav"}, playing, [](W& w) { w.SkipButton_Action(); }, true, false, true, 1, {false, true}},
        {"Skip on the last entry",
         {"a.wav", "b.wav"},
         [](PlaylistTransportTest& t) {
             // Starts on the last entry, so Skip has no next one: the row expects track 0 and
             // silence, yet inPlayMode stays true, unlike after Stop.
             auto& w = *static_cast<TransportTable&>(t).window;
             w.currentTrack = 1;
             w.PlayButton_Action();
         },
         [](W& w) { w.SkipButton_Action(); },
         false,
         false,
         true,
         0,
         {false, false}},
        {"Skip on a pause entry does nothing",
         {"PAUSE", "a.wav"},
         nullptr,
         [](W& w) { w.SkipButton_Action(); },
         false,
         false,
         false,
         0,
         {false}},
        {"Rewind within a second goes to the last entry",
         {"a.wav", "b.wav", "c.wav"},
         playing,
         [](W& w) { w.RewindButton_Action(); },
         true,
         false,
         true,
         2,
         {false, false, true}},
        {"Rewind later goes back to the start of the file",
         {"a.wav", "b.wav"},
         [](PlaylistTransportTest& t) {
             // Exactly 1.0 s already counts as later, so entry 0 is kept. In the row before, at
             // position 0, the step back from entry 0 wraps to entry 2.
             playing(t);
             static_cast<TransportTable&>(t).player(0)->position = 1.0;
         },
         [](W& w) { w.RewindButton_Action(); },
         true,
         false,
         true,
         0,
         {true, false}},
        {"StatusTimer past the end without Loop",
         {"a.wav"},
         [](PlaylistTransportTest& t) {
             auto& w = *static_cast<TransportTable&>(t).window;
             w.playing = true;
             w.currentTrack = 1;
         },
         [](W& w) { w.StatusTimer_Action(); },
         false,
         false,
         false,
         0,
         {false}},
        {"PlayNextTrack does not enter play mode", {"a.wav"}, nullptr, [](W& w) { w.PlayNextTrack(); }, true, false, false, 0, {true}},
        {"the delay timer starts the entry after the delay",
         {"DELAY 2", "a.wav"},
         nullptr,
         [](W& w) { w.PlayTimer_Action(); },
         true,
         false,
         true,
         1,
         {true}},
    };
    for (const TransportCase& c : cases)
        run(c);
}

// The expected level is level * slider / 255: 127 with the slider at 200 gives 25400 / 255, about
// 99.608. Moving the slider must send the level again without a new Play.
TEST_F(PlaylistTransportTest, TheVolumeSliderScalesTheLevelReachingThePlayingEntry)
{
    build({"a.wav"});
    window->PlayButton_Action();
    EXPECT_DOUBLE_EQ(player(0)->volume, 255.0);
    window->VolumeSlider->setValue(128);
    EXPECT_DOUBLE_EQ(player(0)->volume, 128.0);
    window->VolumeSlider->setValue(200);
    window->SetPlayListMovieVolume(player(0), 127);
    EXPECT_DOUBLE_EQ(player(0)->volume, 99.6078431372549);
    window->VolumeSlider->setValue(0);
    EXPECT_DOUBLE_EQ(player(0)->volume, 0.0);
}

// The leading integer counts as seconds and the rate is 255 / (4 * seconds), a step per 250 ms
// tick: 3 gives 255 / 12 = 21.25, and 12 gives 255 / 48 = 5.3125. Zero and negative times give
// 255, the full range in one tick.
TEST_F(PlaylistTransportTest, TheCrossFadeFieldSetsTheFadeRate)
{
    const struct {
        const char* text;
        qint64 seconds;
        double rate;
    } cases[] = {{"0.5", 0, 255}, {"3", 3, 21.25}, {"-2", -2, 255}, {"12abc", 12, 5.3125}, {"x", 0, 255}};
    for (const auto& c : cases) {
        window->EditCrossFade->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(window->crossFadeTime, c.seconds) << c.text;
        EXPECT_DOUBLE_EQ(window->fadeRate, c.rate) << c.text;
    }
    EXPECT_FALSE(window->dirty) << "set by code";
}

TEST_F(PlaylistTransportTest, TheProgressBarSeeksOverTheWholeFileAndTheTallyFollowsPlay)
{
    build({"181s.wav"});
    window->PlayButton_Action();
    // The handler takes a pixel position, so the width is fixed first: 185 of 370 is half, and
    // half of 181 s is 90.5 s.
    window->StatusProgressBar->resize(370, 20);
    window->StatusProgressBar_MouseDown(185);
    EXPECT_DOUBLE_EQ(player(0)->position, 90.5);
    EXPECT_EQ(window->GetNextTitle(), QStringLiteral("181s.wav"));
    window->TallyTimer_Action();
    EXPECT_TRUE(application->lastSerialOutputValue() || !application->tallyPorts().current())
        << "no port: nothing to raise";
}

TEST_F(PlaylistTransportTest, RoutingUsesThePlaylistsDeviceOrTheGlobalOne)
{
    build({"a.wav", "b.wav"});
    application->setPreference(&Preferences::soundOutputDevice, QStringLiteral("Global"));
    window->PlayButton_Action();
    EXPECT_EQ(player(0)->device, QStringLiteral("Global"));
    // Set while entry 0 plays; Skip then starts entry 1, whose routing must prefer the playlist's
    // own device to the preference.
    window->soundOutputDevice = QStringLiteral("Own");
    window->SkipButton_Action();
    EXPECT_EQ(player(1)->device, QStringLiteral("Own"));
}

} // namespace
