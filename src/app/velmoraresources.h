#pragma once

#include <QByteArray>
#include <QImage>

// The help document and the pictures shipped with the program. Each is loaded
// on first use and kept for the rest of the run; every caller gets the same
// shared data.
namespace VelmoraResources {

// The help document "Velmora Docs.pdf"; empty when it cannot be read. Read at
// most once per run, even when that read fails.
QByteArray _x_VelmoraDocs();

// Transport-button pictures of the playlist window, white shown transparent;
// a null image when the file cannot be opened (the next call tries again).
QImage _x_playbutton();
QImage _x_stopbutton();
QImage _x_pausebutton();
QImage _x_skipnextbutton();
QImage _x_skippreviousbutton();
QImage _x_loopbutton();
// The 64 by 64 icon of the About window, opaque.
QImage _x_velmoraicon64();

} // namespace VelmoraResources
