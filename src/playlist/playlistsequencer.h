#pragma once

#include "player/periodictask.h"

#include <QPointer>

class PlayListWindow;
class PlaylistPlayer;

// The sequencer: every 250 ms it watches the current entry's player, applies
// its cut out, loops it or stops after it, starts the cross-fade before its
// end, advances to the next entry (waiting at pause and delay entries), steps
// the two fade levels and hands the list over to the next entry.
class PlaylistSequencer : public PeriodicTask {
    Q_OBJECT

public:
    static constexpr int periodMs = 250;

    explicit PlaylistSequencer(QObject* parent = nullptr);

    QPointer<PlayListWindow> wind;
    bool fadeMode = false; // a fade runs; each tick takes one step
    bool advanceToNextTrack = false; // the advance is asked for within this tick
    bool alreadyAdvancing = false; // the advance for the current entry is made

    void Action() override;

private:
    void Detect(PlayListWindow& w, PlaylistPlayer& current);
    void Advance(PlayListWindow& w);
    void CueNext(PlayListWindow& w, PlaylistPlayer& next);
    void FadeStep(PlayListWindow& w);
    void HandOver(PlayListWindow& w);
    void applyLevel(PlayListWindow& w, PlaylistPlayer* movie, double level);
};
