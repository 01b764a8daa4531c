#pragma once

#include <QString>

// One output device of the sound server: a sink.
struct AudioDevice {
    QString name; // the sink's description, as menus show it
    QString uid; // the sink's name, by which players are routed
};
