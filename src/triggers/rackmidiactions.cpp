#include "triggers/rackmidiactions.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "rack/rackwindow.h"
#include "triggers/hotkeyaction.h"
#include "triggers/midimessage.h"
#include "triggers/rackkeyboard.h"

#include <QPushButton>

namespace {
struct RackAction {
    qint64 App::*key;
    qint64 App::*channel;
    void (*run)(RackWindow& rack);
};

// In the order they are tested; an event hits every action on its key.
const RackAction rackActions[] = {
    {&App::midiNoteAbort, &App::midiNoteAbortCh,
     [](RackWindow& rack) { RackKeyboard::of(rack).DoKeyDown(QString(QChar(RackKeyboard::escape))); }},
    {&App::midiNotePause, &App::midiNotePauseCh, [](RackWindow& rack) { rack.PausePlayingCarts(); }},
    {&App::midiNoteFade, &App::midiNoteFadeCh, [](RackWindow& rack) { rack.FadeCurrentCart(); }},
    {&App::midiNoteMaxVolumes, &App::midiNoteMaxVolumesCh, [](RackWindow& rack) { rack.MaxVolumes(); }},
    {&App::midiNoteMute, &App::midiNoteMuteCh, [](RackWindow& rack) { rack.MuteCarts(); }},
    {&App::midiNoteTalk, &App::midiNoteTalkCh,
     [](RackWindow& rack) {
         rack.TalkButton->setChecked(!rack.TalkButton->isChecked());
         rack.HandleTalk();
     }},
    {&App::midiNoteResetDisabled, &App::midiNoteResetDisabledCh, [](RackWindow& rack) { rack.ResetDisabledCarts(); }},
    {&App::midiNoteResetPlayed, &App::midiNoteResetPlayedCh, [](RackWindow& rack) { rack.ResetPlayedCarts(); }},
    {&App::midiNoteClearPlayTimes, &App::midiNoteClearPlayTimesCh, [](RackWindow& rack) { rack.ClearPlayTimes(); }},
    {&App::midiNotePlayNext, &App::midiNotePlayNextCh, [](RackWindow& rack) { rack.PlayNextCart(rack.lastCartNum()); }},
};
}

void RackMidiActions::DoMidiNote(RackWindow& rack, qint64 data1, qint64 data2, qint64 channel)
{
    const MidiMessage message = MidiMessage::of(data1, data2, channel);
    const App& settings = app();
    if (message.hitsAction(settings.midiNoteCartVolume, settings.midiNoteCartVolumeCh))
        rack.SetPlayingCartVolume(data2 * 2);
    if (!message.triggers())
        return;
    DoRackActions(rack, message);
    TriggerCarts(rack, message);
}

void RackMidiActions::DoRackActions(RackWindow& rack, const MidiMessage& message)
{
    const App& settings = app();
    for (const RackAction& action : rackActions)
        if (message.hitsAction(settings.*action.key, settings.*action.channel))
            action.run(rack);
}

void RackMidiActions::TriggerCarts(RackWindow& rack, const MidiMessage& message)
{
    for (qint64 i = 0; i < rack.numCarts; ++i) {
        CartClass* c = i < rack.cart.size() ? rack.cart[i] : nullptr;
        if (!c || !message.hitsCart(c->MidiNote, c->MidiNoteChannel))
            continue;
        if (HotKeyAction::Apply(rack, int(i), HotKeyAction::Queue::Bypassed) == HotKeyAction::Outcome::EndsScan)
            return;
    }
}
