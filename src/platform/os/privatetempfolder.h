#pragma once

#include <QString>

class QFile;

// The per-user folder for the program's temporary files (reload copies, the
// help copy). Other users can neither read it nor plant files or links in it:
// it is created with mode 0700 and used only when it is a real folder of ours.
class PrivateTempFolder {
public:
    // $XDG_RUNTIME_DIR/velmora, else <temp>/velmora-<uid>; when that is not a
    // folder owned by us (someone else's, a link, a plain file), a fresh
    // private folder made with mkdtemp, kept for the rest of the run. Empty
    // when no private folder can be made.
    static QString path();

    // Deletes what earlier runs left in the folder (never the folder itself,
    // never through a link). False when something could not be deleted.
    static bool removeLeftovers();

    // Creates and opens `name` in the folder for writing, exclusively: it fails
    // when anything stands at that name, so the file is always our new one.
    // With `replaceOld`, an earlier file of ours at that name is removed first.
    // The full path, or empty (and `file` closed) when `name` is not a plain
    // file name or the file cannot be created.
    static QString createFile(const QString& name, QFile& file, bool replaceOld = false);
};
