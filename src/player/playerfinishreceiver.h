#pragma once

#include <QObject>

class AudioPlayer;

// Receives the players' end-of-playback notices and marks the wrapper whose
// player finished as done. One instance, kept by App for the whole run.
class PlayerFinishReceiver : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Marks the wrapper that holds this very player, and only that one; a player
    // no wrapper holds any longer changes nothing. The success flag is not used.
    void playerFinished(const AudioPlayer* finished, bool success);
};
