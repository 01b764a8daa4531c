/*
 * Applies one MIDI event to one rack. DoMidiNote first sets the volume of playing carts if the
 * event matches that key, then drops events with value 0, runs the matching rack actions and
 * finally triggers the matching carts. Keys and channels for the rack actions come from the
 * preferences, those for carts from the carts themselves. One event can therefore do several of
 * these things.
 */
#include "triggers/rackmidiactions.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"
#include "triggers/hotkeyaction.h"
#include "triggers/midimessage.h"
#include "triggers/rackkeyboard.h"

#include <QPushButton>

namespace {
// Holds pointers to members instead of values, so each event is compared with the preferences as
// they are at that time.
struct RackAction {
    qint64 Preferences::*key;
    qint64 Preferences::*channel;
    void (*run)(RackWindow& rack);
};

// In the order they are tested; an event hits every action on its key.
const RackAction rackActions[] = {
    {&Preferences::midiNoteAbort, &Preferences::midiNoteAbortCh,
     [](RackWindow& rack) { RackKeyboard::of(rack).DoKeyDown(QString(QChar(RackKeyboard::escape))); }},
    {&Preferences::midiNotePause, &Preferences::midiNotePauseCh, [](RackWindow& rack) { rack.PausePlayingCarts(); }},
    {&Preferences::midiNoteFade, &Preferences::midiNoteFadeCh, [](RackWindow& rack) { rack.FadeCurrentCart(); }},
    {&Preferences::midiNoteMaxVolumes, &Preferences::midiNoteMaxVolumesCh, [](RackWindow& rack) { rack.MaxVolumes(); }},
    {&Preferences::midiNoteMute, &Preferences::midiNoteMuteCh, [](RackWindow& rack) { rack.MuteCarts(); }},
    {&Preferences::midiNoteTalk, &Preferences::midiNoteTalkCh,
     [](RackWindow& rack) {
         // In Qt, setChecked does not emit clicked, so HandleTalk is called explicitly, after the
         // button has its new state.
         rack.TalkButton->setChecked(!rack.TalkButton->isChecked());
         rack.HandleTalk();
     }},
    {&Preferences::midiNoteResetDisabled, &Preferences::midiNoteResetDisabledCh,
     [](RackWindow& rack) { rack.ResetDisabledCarts(); }},
    {&Preferences::midiNoteResetPlayed, &Preferences::midiNoteResetPlayedCh,
     [](RackWindow& rack) { rack.ResetPlayedCarts(); }},
    {&Preferences::midiNoteClearPlayTimes, &Preferences::midiNoteClearPlayTimesCh,
     [](RackWindow& rack) { rack.ClearPlayTimes(); }},
    {&Preferences::midiNotePlayNext, &Preferences::midiNotePlayNextCh,
     [](RackWindow& rack) { rack.PlayNextCart(rack.lastCartNum()); }},
};
} // namespace

void RackMidiActions::DoMidiNote(RackWindow& rack, qint64 data1, qint64 data2, qint64 channel)
{
    const MidiMessage message = MidiMessage::of(data1, data2, channel);
    const Preferences& settings = app().preferences();
    // Comes before the triggers() test so that a controller moved down to 0 still sets the volume.
    // Doubling stretches the MIDI range: 64 gives 128 and 127 gives 254.
    if (message.hitsAction(settings.midiNoteCartVolume, settings.midiNoteCartVolumeCh))
        rack.SetPlayingCartVolume(data2 * 2);
    if (!message.triggers())
        return;
    DoRackActions(rack, message);
    TriggerCarts(rack, message);
}

void RackMidiActions::DoRackActions(RackWindow& rack, const MidiMessage& message)
{
    const Preferences& settings = app().preferences();
    for (const RackAction& action : rackActions)
        if (message.hitsAction(settings.*action.key, settings.*action.channel))
            action.run(rack);
}

void RackMidiActions::TriggerCarts(RackWindow& rack, const MidiMessage& message)
{
    for (qint64 i = 0; i < rack.numCarts; ++i) {
        // The list of carts may be shorter than numCarts; such places are skipped.
        CartClass* c = i < rack.carts().size() ? rack.cart(i) : nullptr;
        if (!c || !message.hitsCart(c->MidiNote, c->MidiNoteChannel))
            continue;
        // Carts on the same key are handled in order until one pauses, restarts or has its pending
        // replay cancelled.
        if (HotKeyAction::Apply(rack, int(i), HotKeyAction::Queue::Bypassed) == HotKeyAction::Outcome::EndsScan)
            return;
    }
}
