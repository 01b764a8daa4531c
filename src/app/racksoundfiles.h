#pragma once

#include "app/soundfileholders.h"

class App;

// The sound files of every cart of every open rack (`App.racks`), counted as
// one holder.
class RackSoundFiles : public SoundFileHolders {
public:
    explicit RackSoundFiles(const App& application) : app_(application) {}
    int referencesTo(const QString& canonicalPath) const override;
    // The rack files of the open racks.
    QStringList documentFiles() const override;

private:
    const App& app_;
};
