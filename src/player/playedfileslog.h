#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The text file to which one line is appended for each logged play:
// start date, start time, played time, title and file name.
class PlayedFilesLog {
public:
    // The line without its line end. The title is written as it is, commas and all.
    static QString Line(const QDateTime& start, qint64 playedSeconds, const QString& title, const QString& fileName);

    // Appends the line and a line end in UTF-8, creating the file when it does
    // not exist. False, with nothing written, when it cannot be appended to.
    static bool Append(const QString& logFile, const QString& line);
};
