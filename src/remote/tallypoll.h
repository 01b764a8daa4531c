#pragma once

#include <QTimer>
#include <functional>

// The serial tally's 500 ms poll: raises the tally while anything plays and
// is, while the application runs, the only thing that lowers it.
class TallyPoll : public QTimer {
    Q_OBJECT

public:
    // True when a playlist or a timed playlist counts as playing; the poll
    // looks at the racks' carts itself.
    using PlayingCheck = std::function<bool()>;

    explicit TallyPoll(QObject* parent = nullptr);

    // Until the playlist windows supply a check, only carts count.
    void setPlayingCheck(PlayingCheck check) { anythingPlaying_ = std::move(check); }

    void Event_Action();

    // The rule for carts and playlists: a paused one counts as silent when
    // "Drop on Pause" is on. Timed playlists count by `playing` alone.
    static bool CountsAsPlaying(bool playing, bool paused);

private:
    PlayingCheck anythingPlaying_;
};
