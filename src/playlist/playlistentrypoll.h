#pragma once

#include "player/periodictask.h"

#include <QPointer>

class PlayListWindow;

// The entry poller: every 50 ms, the playing entry's player gets its poll.
class PlaylistEntryPoll : public PeriodicTask {
    Q_OBJECT

public:
    static constexpr int periodMs = 50;

    explicit PlaylistEntryPoll(QObject* parent = nullptr);

    QPointer<PlayListWindow> wind;

    void Action() override;
};
