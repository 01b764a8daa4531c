#pragma once

#include "player/periodictask.h"
#include "player/playeropening.h"

#include <QElapsedTimer>
#include <QtGlobal>

// The list loader. A playlist or a timed playlist shows its rows at once
// and leaves its entries' players to this: each tick has the audio engine
// prepare the files of the next entries that wait on its worker threads, a
// few at a time, and opens, for a few milliseconds, the players whose files
// are prepared, so that the GUI thread only wires players to entries. The
// list hears of the players opened a few times a second and once more at the
// end, for its durations and times; then the timer stops until the list has
// entries waiting again. An entry needed before the loader reaches it opens
// at once by itself.
class ListLoader : public PeriodicTask {
    Q_OBJECT

public:
    // The list whose players are opened; entries are counted from 0, in the
    // order their players are wanted.
    class List {
    public:
        virtual ~List() = default;
        virtual qint64 entryCount() const = 0;
        // Entry i's player waiting to be opened; none once it is open, or
        // when the entry has no player.
        virtual PlayerOpening* waitingPlayer(qint64 i) = 0;
        virtual void openWaitingPlayer(qint64 i) = 0;
        virtual void playersOpened() = 0;
    };

    explicit ListLoader(List& list, QObject* parent = nullptr);
    ~ListLoader() override;

    // GUI time one tick may spend opening players, so that input stays answered.
    static constexpr int wiringBudgetMs = 8;
    // Preparations at work at once: enough to keep every worker busy, few
    // enough that an entry wanted at once never waits behind the whole list.
    static constexpr int preparationsAhead = 128;
    // How often, at most, the list hears of the players opened.
    static constexpr int reportPeriodMs = 250;

    // Runs the ticks unless they run already, looking again from the first
    // entry: an entry may wait again, or have moved, since the last tick.
    void Start();
    void Action() override;
    // No entry was waiting at the last tick.
    bool finished() const { return finished_; }

private:
    bool OpenPrepared(bool& opened);
    void Report();
    void Finish();

    List& list_;
    bool finished_ = true;
    bool unreported_ = false;
    qint64 firstWaiting_ = 0; // no entry before it waited at the last tick
    QElapsedTimer sinceReport_;
};
