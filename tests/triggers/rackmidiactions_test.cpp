/*
 * Checks what one MIDI event does once it reaches a rack. DoMidiNote runs the rack actions whose
 * key and channel match and then triggers the carts on that note, so one event can have several
 * effects. A stored key is 1000 plus the note number. The fixture first unsets the action keys,
 * and each test then binds just those it needs, loads carts, sends events through midi() and
 * compares cart and button states.
 */
#include "player/soundplayer.h"
#include "triggers/rackmidiactions.h"
#include "triggers/racktriggerstest.h"

#include <QPushButton>

class RackMidiActionsTest : public RackTriggersTest {
protected:
    void SetUp() override
    {
        RackTriggersTest::SetUp();
        // Walks over pointers to the preference members and sets each to -999, the unset value, so
        // that no default binding can fire on a note used by a test.
        for (qint64 Preferences::*key :
             {&Preferences::midiNoteAbort, &Preferences::midiNotePause, &Preferences::midiNoteFade,
              &Preferences::midiNoteMaxVolumes, &Preferences::midiNoteMute, &Preferences::midiNoteTalk,
              &Preferences::midiNoteResetDisabled, &Preferences::midiNoteResetPlayed,
              &Preferences::midiNoteClearPlayTimes, &Preferences::midiNoteCartVolume, &Preferences::midiNotePlayNext})
            app().setPreference(key, -999);
    }

    // Takes the plain note number and adds the offset of 1000 itself, so onNote(9, 20, 2) answers
    // midi(20, ..., 2).
    CartClass& onNote(int n, qint64 note, qint64 channel)
    {
        CartClass& c = loaded(n);
        c.MidiNote = 1000 + note;
        c.MidiNoteChannel = channel;
        return c;
    }

    void midi(qint64 data1, qint64 data2, qint64 channel = 0)
    {
        RackMidiActions::DoMidiNote(*rack, data1, data2, channel);
    }
};

TEST_F(RackMidiActionsTest, CartVolumeSetsThePlayingCartsAtAnyValue)
{
    app().setPreference(&Preferences::midiNoteCartVolume, 1007);
    app().setPreference(&Preferences::midiNoteCartVolumeCh, -999);
    CartClass& playing = loaded(0);
    CartClass& paused = loaded(1);
    CartClass& idle = loaded(2);
    playing.Play();
    paused.Play();
    paused.PausePlaying();
    idle.volume = 77;
    // The value is doubled to fit the cart's range: 127 becomes 254, not 255. A paused cart counts
    // as playing here, while an idle one keeps its volume.
    midi(7, 127);
    EXPECT_EQ(playing.volume, 254);
    EXPECT_EQ(paused.volume, 254);
    EXPECT_EQ(idle.volume, 77);
    midi(7, 0);
    EXPECT_EQ(playing.volume, 0);
    EXPECT_TRUE(playing.playing) << "silent, still playing";
}

TEST_F(RackMidiActionsTest, VelocityZeroReachesNothingButCartVolume)
{
    app().setPreference(&Preferences::midiNotePause, 1010);
    app().setPreference(&Preferences::midiNotePauseCh, -1);
    CartClass& playing = loaded(0);
    playing.Play();
    // Cart 4 is on the same note as Pause, so the event would show an effect if velocity 0 got
    // through to either the actions or the carts.
    onNote(4, 10, -1);
    midi(10, 0);
    EXPECT_FALSE(playing.paused);
    EXPECT_EQ(playingCarts(), QList<int>{0});
}

TEST_F(RackMidiActionsTest, OneEventRunsEveryActionOnItsKeyInOrderThenTheCarts)
{
    RackWindow* other = openLoadedRack(1);
    other->cart(0)->SetFile(sound(QStringLiteral("b.wav"), 30.0), QStringLiteral("B"));
    other->cart(0)->Play();
    app().setPreference(&Preferences::midiNoteAbort, 1020);
    app().setPreference(&Preferences::midiNoteAbortCh, -999);
    app().setPreference(&Preferences::midiNotePlayNext, 1020);
    app().setPreference(&Preferences::midiNotePlayNextCh, 2);
    loaded(5).Play();
    loaded(6);
    rack->setLastCartNum(5);
    onNote(9, 20, 2);

    // Abort, play next and the trigger of cart 9 all match note 20 on channel 2. Abort silences
    // cart 5 and the other rack, play next goes on from 5 to 6, and cart 9 starts last and becomes
    // current. In any other order the abort would stop what the event had just started.
    midi(20, 100, 2);

    EXPECT_EQ(playingCarts(), (QList<int>{6, 9})) << "Escape stops all, then the next cart, then the trigger";
    EXPECT_TRUE(playingCartsOf(*other).isEmpty()) << "Abort stops every rack";
    EXPECT_EQ(rack->lastCartNum(), 9);
}

TEST_F(RackMidiActionsTest, TheRackActionsDoWhatTheirMenuCommandsDo)
{
    app().setPreference(&Preferences::midiNoteMaxVolumes, 1030);
    app().setPreference(&Preferences::midiNoteMaxVolumesCh, -1);
    app().setPreference(&Preferences::midiNoteResetDisabled, 1031);
    app().setPreference(&Preferences::midiNoteResetDisabledCh, -1);
    app().setPreference(&Preferences::midiNoteClearPlayTimes, 1032);
    app().setPreference(&Preferences::midiNoteClearPlayTimesCh, -1);
    app().setPreference(&Preferences::midiNoteFade, 1033);
    app().setPreference(&Preferences::midiNoteFadeCh, -1);
    CartClass& c = loaded(8);
    c.volume = 20;
    c.disabled = true;
    c.numTimesPlayed = 4;
    // Three events in turn set the volume to 255, enable the cart again and clear its play count.
    // Enabling it matters for the Play below, which a disabled cart would refuse.
    midi(30, 1);
    midi(31, 1);
    midi(32, 1);
    EXPECT_EQ(c.volume, 255);
    EXPECT_FALSE(c.disabled);
    EXPECT_EQ(c.numTimesPlayed, 0);
    c.Play();
    midi(33, 1);
    EXPECT_TRUE(c.fading) << "the current cart fades";
}

TEST_F(RackMidiActionsTest, PauseAndMuteToggleOnEachEvent)
{
    app().setPreference(&Preferences::midiNotePause, 1040);
    app().setPreference(&Preferences::midiNotePauseCh, -1);
    app().setPreference(&Preferences::midiNoteMute, 1041);
    app().setPreference(&Preferences::midiNoteMuteCh, -1);
    app().setPreference(&Preferences::midiNoteTalk, 1042);
    app().setPreference(&Preferences::midiNoteTalkCh, -1);
    CartClass& c = loaded(0);
    c.Play();
    midi(40, 9);
    EXPECT_TRUE(c.paused);
    midi(40, 9);
    EXPECT_FALSE(c.paused);
    midi(41, 9);
    EXPECT_TRUE(rack->MuteButton->isChecked());
    // Muting silences the sound itself and not only the button; the second event must bring back a
    // level above 0.
    EXPECT_EQ(c.m->Volume(), 0.0);
    midi(41, 9);
    EXPECT_FALSE(rack->MuteButton->isChecked());
    EXPECT_GT(c.m->Volume(), 0.0);
    midi(42, 9);
    EXPECT_TRUE(rack->TalkButton->isChecked());
    midi(42, 9);
    EXPECT_FALSE(rack->TalkButton->isChecked());
}

TEST_F(RackMidiActionsTest, CartsSharingANoteAreTriggeredInOrderWithoutTheQueue)
{
    struct Case {
        const char* name;
        bool pause;
        QList<int> playingAfter;
        int lastCart;
    };
    // Stopping lets the event go on to the next cart on the note, pausing ends it, the same rule
    // that hot keys follow. Cart 7 therefore starts only in the first row.
    const Case cases[] = {
        {"the lower stops and the higher starts", false, {7}, 7},
        {"the lower pauses and ends the event", true, {3}, 3},
    };
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        onNote(3, 60, -1).Play();
        onNote(7, 60, -1);
        rack->setLastCartNum(3);
        // The option of cart 3 alone decides whether the event pauses or stops it.
        rack->cart(3)->clickPausesPlayback = c.pause;
        midi(60, 90);
        EXPECT_EQ(playingCarts(), c.playingAfter) << c.name;
        EXPECT_EQ(rack->lastCartNum(), c.lastCart) << c.name;
    }

    rack->ForceAbortAllCarts();
    // Cart 20 is playing and queueing is on, so a hot key would put cart 21 in the queue. A MIDI
    // trigger passes the queue by.
    app().setPreference(&Preferences::prefsQueueCartPlayback, true);
    loaded(20).Play();
    onNote(21, 61, -1);
    midi(61, 90);
    EXPECT_EQ(playingCarts(), (QList<int>{20, 21})) << "queueing on, a triggered cart starts at once";
    EXPECT_TRUE(rack->cartQueue.isEmpty());
}

TEST_F(RackMidiActionsTest, ChannelsOfCartsAndActionsFollowTheirOwnRules)
{
    struct Case {
        const char* name;
        qint64 cartChannel, actionChannel, eventChannel;
        bool cartHit, actionHit;
    };
    // The two sides read negative channels differently. For a cart only -1 means any channel, and
    // -5 matches none; for an action both -999 and -5 mean any. From 0 upwards both need the exact
    // channel.
    const Case cases[] = {
        {"empty fields answer every channel", -1, -999, 9, true, true},
        {"the set channel", 4, 4, 4, true, true},
        {"another channel", 4, 4, 5, false, false},
        {"below -1 a cart answers nothing, an action everything", -5, -5, 0, false, true},
    };
    // The action shares note 50 with cart 30, so a single event tests both rules at once.
    app().setPreference(&Preferences::midiNoteMaxVolumes, 1050);
    for (const Case& c : cases) {
        rack->ForceAbortAllCarts();
        CartClass& triggered = onNote(30, 50, c.cartChannel);
        // Cart 31 is not on the note. Its volume going from 10 to 255 shows that the action ran,
        // whether or not cart 30 was triggered.
        CartClass& other = loaded(31);
        other.volume = 10;
        app().setPreference(&Preferences::midiNoteMaxVolumesCh, c.actionChannel);
        midi(50, 64, c.eventChannel);
        EXPECT_EQ(triggered.playing, c.cartHit) << c.name;
        EXPECT_EQ(other.volume == 255, c.actionHit) << c.name;
    }
}
