#pragma once

#include <QString>
#include <QStringList>

// Something that keeps sound files (a rack, a playlist, a timed playlist).
// Asked before a managed copy is deleted, so that a file another holder still
// plays or saves is never removed under it.
class SoundFileHolders {
public:
    virtual ~SoundFileHolders() = default;
    // How many of this holder's carts or entries refer to the canonical path.
    virtual int referencesTo(const QString& canonicalPath) const = 0;
    // The saved files this holder has open: what it holds in memory answers
    // for them, so they are not read for references.
    virtual QStringList documentFiles() const { return {}; }
};
