#pragma once

#include <QString>

class QIODevice;

// Reads a whole rack archive without applying any of it: the rack body, the
// zero block and every FILE record, each record's data inflated to its
// stated length. Unarchiving changes a rack only after this found nothing.
class ArchiveCheck {
public:
    static constexpr qint64 zeroBlockSize = 1025;

    // What is wrong with the archive, in words for the user ("it ends inside
    // cart record 30 of 75"); empty when it reads whole. Leaves `archive` at
    // its end.
    static QString Problem(QIODevice& archive);
};
