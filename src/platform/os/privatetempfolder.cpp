/*
 * Chooses one private folder for the user, creates files in it and empties it. Both other
 * operations ask path() for the folder; it tries the preferred place, falls back to a fresh one
 * and remembers the choice. removeLeftovers deletes whatever it finds, files of this run included,
 * so it belongs before the first createFile.
 */
#include "platform/os/privatetempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder chosen for the preferred location last asked for; a change of
// $XDG_RUNTIME_DIR (tests) chooses again.
struct Choice {
    QString preferred;
    QString folder;
};
Choice chosen;

QString preferredPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(runtime)))
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/velmora");
    return QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(getuid());
}

// A real folder (not a link) owned by us, with no access for anyone else.
bool isOurPrivateFolder(const QString& path)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow links, so a link fails the S_ISDIR test even when it leads to a
    // folder.
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    // Access left open to others is taken away: 0755 & 077 is 055, so the folder passes only if
    // the chmod works.
    return (info.st_mode & 077) == 0 || chmod(native.constData(), 0700) == 0;
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is normal after an earlier run; the check below then decides whether what stands
    // there can be used.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isOurPrivateFolder(path);
}

QString makeFreshFolder()
{
    // mkdtemp writes the letters it chose over the X's in this buffer, so the name is read back
    // from it.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(getuid())
                                           + QStringLiteral("-XXXXXX"));
    return mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QString PrivateTempFolder::path()
{
    const QString preferred = preferredPath();
    // The folder is checked again at each call, as it may have gone or changed since. A fallback
    // is stored under the preferred path too, so later calls return it instead of making another.
    if (chosen.preferred == preferred && !chosen.folder.isEmpty() && isOurPrivateFolder(chosen.folder))
        return chosen.folder;
    chosen.preferred = preferred;
    chosen.folder = makePrivateFolder(preferred) ? preferred : makeFreshFolder();
    return chosen.folder;
}

bool PrivateTempFolder::removeLeftovers()
{
    const QString folder = path();
    if (folder.isEmpty())
        return false;
    bool removedAll = true;
    // Without Hidden, dot files would stay behind; without System, broken links and FIFOs would.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                             | QDir::System);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so links are sorted out first; otherwise the contents of a folder
        // elsewhere would be deleted.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        removedAll = removedAll && removed;
    }
    return removedAll;
}

QString PrivateTempFolder::createFile(const QString& name, QFile& file, bool replaceOld)
{
    file.close();
    const QString folder = path();
    if (folder.isEmpty() || !isPlainFileName(name))
        return {};
    const QString filePath = folder + QLatin1Char('/') + name;
    // The result needs no check: NewOnly below fails if the old file is still there.
    if (replaceOld)
        QFile::remove(filePath);
    file.setFileName(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    return filePath;
}
