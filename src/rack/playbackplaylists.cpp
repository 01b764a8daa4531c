/*
 * Holds one replaceable function pointer and answers false for a null window or with none
 * installed.
 */
#include "rack/playbackplaylists.h"

namespace {
PlaybackPlaylists::PlayingTest installedTest = nullptr;
}

bool PlaybackPlaylists::isPlaying(const PlayListWindow* window)
{
    return window && installedTest && installedTest(window);
}

void PlaybackPlaylists::install(PlayingTest test)
{
    installedTest = test;
}
