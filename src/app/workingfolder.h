#pragma once

#include <QString>

// The check-and-create of the program's own folders and the copy of an older
// folder layout into a new folder. Nothing here deletes a user's file.
class WorkingFolder {
public:
    // Makes `path` an existing folder. Anything else standing at that path is
    // renamed aside first. True only when this call created the folder.
    static bool ensureExists(const QString& path);

    // Renames the item at `path` to the first free "<path>.old", "<path>.old 2",
    // ...; the new path, or empty when it could not be renamed.
    static QString moveAside(const QString& path);

    // Copies every entry of `from` into `to` under its own name, a folder with
    // its contents; `from` is left as it is. A missing `from` copies nothing,
    // and an entry that fails to copy does not stop the others.
    static void copyEntries(const QString& from, const QString& to);

    // Whether anything, a dangling symbolic link included, stands at `path`.
    static bool isPresent(const QString& path);
};
