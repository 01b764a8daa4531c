#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A fresh copy of a sound file, made in the private temporary folder just
// before it is played, so that the player reads the file as it is now.
class ReloadCopy {
public:
    // "Y-M-D-h-m-s-<16-digit microsecond counter>.<extension of the file>".
    static QString Name(const QDateTime& moment, qint64 microsecondCounter, const QString& file);

    // Copies `source` under `name`, which is created exclusively so that nothing
    // planted under that name is ever opened. The full path of the copy, or
    // empty when no whole copy could be made (a partial one is removed).
    static QString Make(const QString& source, const QString& name);
};
