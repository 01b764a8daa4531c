#include "player/listloader.h"

#include "platform/audio/audioengine.h"

ListLoader::ListLoader(List& list, QObject* parent) : PeriodicTask(parent), list_(list)
{
    sinceReport_.start();
}

ListLoader::~ListLoader()
{
    AudioEngine::instance().dropPrepared(this);
}

void ListLoader::Start()
{
    finished_ = false;
    firstWaiting_ = 0;
    if (!isActive())
        Run();
}

void ListLoader::Action()
{
    bool opened = false;
    const bool waiting = OpenPrepared(opened);
    unreported_ = unreported_ || opened;
    if (!waiting)
        Finish();
    else if (unreported_ && sinceReport_.elapsed() >= reportPeriodMs)
        Report();
}

// True while some entry still waits. Entries are taken in list order; one
// still being prepared does not hold back those after it. Each tick looks
// from the first entry that still waited, so that a long list is looked
// through about once, not once a tick.
bool ListLoader::OpenPrepared(bool& opened)
{
    AudioEngine& engine = AudioEngine::instance();
    QElapsedTimer spent;
    spent.start();
    bool waiting = false;
    int atWork = 0;
    const qint64 from = firstWaiting_;
    for (qint64 i = from; i < list_.entryCount(); ++i) {
        PlayerOpening* player = list_.waitingPlayer(i);
        if (!player) {
            if (!waiting)
                firstWaiting_ = i + 1;
            continue;
        }
        waiting = true;
        if (player->asked && engine.isPreparing(player->file, this)) {
            ++atWork;
        } else if (player->asked || player->file.isEmpty()) {
            // At least one a tick, so that the pass always moves on.
            if (opened && spent.elapsed() >= wiringBudgetMs)
                return true;
            engine.claimPrepared(player->file, this);
            list_.openWaitingPlayer(i);
            opened = true;
        } else if (atWork < preparationsAhead) {
            engine.prepare(player->file, this);
            player->asked = true;
            ++atWork;
        } else {
            return true;
        }
    }
    // An entry removed before the first that waited moves those after it
    // back: the last tick looks through the whole list once more.
    if (!waiting && from > 0) {
        firstWaiting_ = 0;
        return true;
    }
    return waiting;
}

void ListLoader::Report()
{
    unreported_ = false;
    sinceReport_.restart();
    list_.playersOpened();
}

void ListLoader::Finish()
{
    stop();
    finished_ = true;
    // Preparations taken by players that opened by themselves leave others
    // of the same file unclaimed.
    AudioEngine::instance().dropPrepared(this);
    if (unreported_)
        Report();
}
