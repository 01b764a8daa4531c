/*
 * Creates folders, renames what stands in their way and copies folder trees. Creation first clears
 * the path through the presence check and the rename; copying recurses between copyFolder and
 * copyEntry, one level per folder.
 */
#include "app/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int maxAsideNames = 1000;

QString asideName(const QString& path, int number)
{
    const QString old = path + QStringLiteral(".old");
    // For "Data", number 1 gives "Data.old" and number 2 "Data.old 2".
    return number == 1 ? old : old + QLatin1Char(' ') + QString::number(number);
}

void copyEntry(const QFileInfo& entry, const QString& destination);

void copyFolder(const QString& from, const QString& to)
{
    // Qt leaves out hidden entries and dangling links unless Hidden and System are asked for.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                           QDir::Name);
    for (const QFileInfo& entry : entries)
        copyEntry(entry, to + QLatin1Char('/') + entry.fileName());
}

void copyEntry(const QFileInfo& entry, const QString& destination)
{
    // A linked folder is recreated as a link: following it could copy without
    // end when it points back up the tree.
    if (entry.isSymLink() && entry.isDir()) {
        QFile::link(entry.symLinkTarget(), destination);
    } else if (entry.isDir()) {
        // mkdir fails on a folder that already exists, so that one is skipped with its contents,
        // not merged.
        if (QDir().mkdir(destination))
            copyFolder(entry.filePath(), destination);
    } else if (entry.isFile()) {
        // Only regular files: reading a FIFO or a device would block start-up.
        QFile::copy(entry.filePath(), destination);
    }
}

} // namespace

bool WorkingFolder::isPresent(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one.
    return info.exists() || info.isSymLink();
}

bool WorkingFolder::ensureExists(const QString& path)
{
    // A link to a folder counts as a folder here and stays.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    if (isPresent(path) && moveAside(path).isEmpty())
        return false;
    // Makes the last level only; the parent must exist.
    return QDir().mkdir(path);
}

QString WorkingFolder::moveAside(const QString& path)
{
    for (int number = 1; number <= maxAsideNames; ++number) {
        const QString aside = asideName(path, number);
        if (isPresent(aside))
            continue;
        // A failed rename ends the search; further names are not tried.
        return QDir().rename(path, aside) ? aside : QString();
    }
    return {};
}

void WorkingFolder::copyEntries(const QString& from, const QString& to)
{
    if (QFileInfo(from).isDir())
        copyFolder(from, to);
}
