#pragma once

class PlayListWindow;

// Whether the playlist window that a playlist cart opened is playing: such a
// cart keeps its rack busy for the cart queue. The playlist windows install
// the test when they come up; until then no playlist window counts as playing.
class PlaybackPlaylists {
public:
    using PlayingTest = bool (*)(const PlayListWindow* window);

    static bool isPlaying(const PlayListWindow* window);
    // Null removes the installed test.
    static void install(PlayingTest test);
};
