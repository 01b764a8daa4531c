#pragma once

#include <QString>

// Something that keeps sound files (a rack, a playlist, a timed playlist).
// Asked before a managed copy is deleted, so that a file another holder still
// plays or saves is never removed under it.
class SoundFileHolders {
public:
    virtual ~SoundFileHolders() = default;
    // How many of this holder's carts or entries refer to the canonical path.
    virtual int referencesTo(const QString& canonicalPath) const = 0;
};
