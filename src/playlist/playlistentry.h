#pragma once

#include "playlist/playlistplayer.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

// One playlist entry: a sound file, a pause or a delay, told apart by its
// title. The title keeps the bytes it was read as, so that saving writes back
// exactly what was read.
struct PlaylistEntry {
    static inline const QByteArray pauseTitle = QByteArrayLiteral("PAUSE PLAYBACK");
    static inline const QByteArray delayTitle = QByteArrayLiteral("DELAY PLAYBACK");

    quint64 id = 0; // stable while the entry exists; the dialogs find it by it
    QString file; // the sound file; empty for pause and delay entries and for a missing file
    QByteArray title;
    // The file reference's record the entry was read with: saving a long
    // list writes it back instead of looking at every file on disk.
    QByteArray fileRecord;
    std::shared_ptr<PlaylistPlayer> movie; // file entries only
    qint64 duration = 0; // whole seconds of the file, or a delay's seconds
    qint64 startTime = 0; // within the playlist, written by CalcStats
    double startPlayTime = 0.0; // cut in: seconds from the start of the file
    double endPlayTime = 0.0; // cut out: seconds before the end of the file

    static bool isPauseTitle(const QByteArray& t) { return t == pauseTitle; }
    static bool isDelayTitle(const QByteArray& t) { return t.startsWith(delayTitle); }
    bool isPause() const { return isPauseTitle(title); }
    bool isDelay() const { return isDelayTitle(title); }
    QString displayTitle() const;
    // A file's length as `duration` holds it.
    static qint64 wholeSeconds(double seconds);
};
