#pragma once

#include <QString>

// Where a list entry's player stands while it waits to be opened: made
// without its file, which the audio engine then prepares on a worker thread.
struct PlayerOpening {
    QString file; // what a preparation serves; empty when the open has nothing to prepare
    bool asked = false; // the preparation of `file` was asked for
};
