/*
 * Keeps one fixed table of file types, built on the first call and shared afterwards. The named
 * accessors reach it by position through `Entry`, while `ByName` searches it by text. Both give
 * out entries of that same table rather than copies, so callers may keep the reference or pointer
 * while the program runs.
 */
#include "app/filetypes.h"

namespace {

// Positions in the list built by `pAllFileTypes`: an entry added, removed or moved there needs the
// same change here, or the accessors return a neighbour's type. `UntitledEntry`, position 2, is
// the one named "aiff".
enum Entry {
    TextEntry,
    Mp3Entry,
    UntitledEntry,
    RackEntry,
    PrefsEntry,
    PlaylistEntry,
    OldRackEntry,
    TimedListEntry,
    ArchiveEntry
};

FileType Declare(const char* name, const char* macType, const char* macCreator, QStringList extensions = {})
{
    return {QString::fromLatin1(name),
            QString::fromLatin1(macType),
            QString::fromLatin1(macCreator),
            std::move(extensions),
            {},
            {},
            true};
}

} // namespace

const QList<FileType>& FileTypes::pAllFileTypes()
{
    static const QList<FileType> all = {
        Declare("TEXT", "TEXT", ""),
        Declare("Mp3 ", "Mp3 ", ""),
        Declare("aiff", "", ""),
        Declare("rack", "rack", "Vmor"),
        Declare("Myprefs", "pref", "Vmor"),
        Declare("playlist", "PlLs", "Vmor"),
        Declare("oldRack", "sset", "vMOR"),
        Declare("TimedList", "TIMs", "Vmor"),
        Declare("archive", "arcv", "Vmor", {QStringLiteral("arcv")}),
    };
    return all;
}

const FileType& FileTypes::TEXT()
{
    return pAllFileTypes()[TextEntry];
}
const FileType& FileTypes::Mp3()
{
    return pAllFileTypes()[Mp3Entry];
}
const FileType& FileTypes::Untitled()
{
    return pAllFileTypes()[UntitledEntry];
}
const FileType& FileTypes::Rack()
{
    return pAllFileTypes()[RackEntry];
}
const FileType& FileTypes::Myprefs()
{
    return pAllFileTypes()[PrefsEntry];
}
const FileType& FileTypes::Playlist()
{
    return pAllFileTypes()[PlaylistEntry];
}
const FileType& FileTypes::TimedList()
{
    return pAllFileTypes()[TimedListEntry];
}
const FileType& FileTypes::arcv()
{
    return pAllFileTypes()[ArchiveEntry];
}

// Compares exactly, case and blanks included: "Mp3 " is found, "Mp3" is not.
const FileType* FileTypes::ByName(const QString& name)
{
    for (const FileType& type : pAllFileTypes())
        if (type.name == name)
            return &type;
    return nullptr;
}
