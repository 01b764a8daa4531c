#pragma once

#include <QTimer>
#include <functional>

// The serial tally's 500 ms poll: raises the tally while anything plays and
// is, while the application runs, the only thing that lowers it.
class AppTimerClass : public QTimer {
    Q_OBJECT

public:
    // True when a cart, a playlist or a timed playlist counts as playing.
    using PlayingCheck = std::function<bool()>;

    explicit AppTimerClass(QObject* parent = nullptr);

    // Until the racks and playlists supply a check, nothing counts as playing.
    void setPlayingCheck(PlayingCheck check) { anythingPlaying_ = std::move(check); }

    void Event_Action();

    // The rule for carts and playlists: a paused one counts as silent when
    // "Drop on Pause" is on. Timed playlists count by `playing` alone.
    static bool CountsAsPlaying(bool playing, bool paused);

private:
    PlayingCheck anythingPlaying_;
};
