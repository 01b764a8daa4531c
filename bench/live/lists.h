#pragma once

#include <QProcessEnvironment>
#include <QString>

// What long playlists cost the program, offscreen on the operator's home: the
// resident memory a 32,767-entry list of one file and a 1,000-entry list of
// distinct files add to the program at rest, and how long the long list keeps
// the program busy after it is opened.
namespace Lists {

void memoryFigures(const QString& program, const QProcessEnvironment& environment, const QString& home, quint16 port);

// Returns at the end of the process's first quarter second under 5% of a
// core; false when none came within `timeoutMs`.
bool waitForRest(qint64 pid, int timeoutMs);

} // namespace Lists
