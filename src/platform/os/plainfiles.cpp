/*
 * Opens, creates, replaces and removes plain files by system calls, with paths encoded by
 * NativeFileNames. A save takes the steps in order: replaceableTarget finds the real file,
 * createNew makes the new one, replaceWith syncs it and renames it over the target, and syncFolder
 * makes the rename durable. Descriptors opened for a QFile are handed to it, and it closes them
 * from then on.
 */
#include "platform/os/plainfiles.h"

#include "platform/os/nativefilenames.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlainFiles {

bool openForReading(QFile& file, int* error)
{
    file.close();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting
    // for a writer; the type is checked on the open descriptor itself.
    const int fd = ::open(NativeFileNames::encode(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // errno is read before another call can change it. The refusals further down leave the 0 in
    // place.
    if (error)
        *error = fd < 0 ? errno : 0;
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // O_NONBLOCK served only the opening; reads go through an ordinary blocking descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

bool ranOutOfFiles(int error)
{
    return error == EMFILE || error == ENFILE;
}

bool isRegular(const QString& path)
{
    struct stat status {};
    return ::stat(NativeFileNames::encode(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString replaceableTarget(const QString& path, QString& target)
{
    const QByteArray name = NativeFileNames::encode(path);
    struct stat status {};
    // lstat looks at the link itself, so that links reach their own branch below. ENOENT counts as
    // success: there is nothing to replace and the path is free.
    if (::lstat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return qt_error_string(errno);
        target = path;
        return {};
    }
    if (S_ISREG(status.st_mode)) {
        target = path;
        return {};
    }
    if (!S_ISLNK(status.st_mode))
        return QStringLiteral("it is not a plain file");
    // Written through, the link stays and what it leads to is replaced: only
    // ever a plain file, never a device, a folder or the link's own partner.
    char* resolved = ::realpath(name.constData(), nullptr);
    if (!resolved) {
        if (errno == ELOOP)
            return QStringLiteral("it is a link that leads round in a loop");
        return QStringLiteral("it is a link to nothing");
    }
    const QString real = NativeFileNames::decode(resolved);
    ::free(resolved);
    if (!isRegular(real))
        return QStringLiteral("it is a link to something that is not a plain file");
    target = real;
    return {};
}

bool createNew(QFile& file, const QString& path, const QString& like)
{
    file.close();
    struct stat model {};
    const bool copyMode = ::stat(NativeFileNames::encode(like).constData(), &model) == 0 && S_ISREG(model.st_mode);
    // O_EXCL refuses any existing name, even a link to nothing. With a model the file starts as
    // 0600 and fchmod then sets the exact mode, which the umask does not trim; the plain 0666 is
    // trimmed by it.
    const int fd = ::open(NativeFileNames::encode(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          copyMode ? 0600 : 0666);
    if (fd < 0)
        return false;
    if ((copyMode && ::fchmod(fd, model.st_mode & 07777) != 0)
        || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        // Closing and unlinking may overwrite errno, which the caller reads for the reason.
        const int error = errno;
        ::close(fd);
        ::unlink(NativeFileNames::encode(path).constData());
        errno = error;
        return false;
    }
    return true;
}

bool replaceWith(QFile& written, const QString& from, const QString& target)
{
    // flush hands Qt's buffer to the system and fsync brings it to the disk; both need the
    // descriptor, so they come before close. A rename without them could leave an incomplete file
    // after a power cut.
    const bool synced = written.flush() && ::fsync(written.handle()) == 0;
    const int error = errno;
    written.close();
    if (!synced) {
        errno = error;
        return false;
    }
    // rename replaces in one step only within a file system, so `from` and `target` must be on the
    // same one.
    return ::rename(NativeFileNames::encode(from).constData(), NativeFileNames::encode(target).constData()) == 0;
}

bool remove(const QString& path)
{
    return ::unlink(NativeFileNames::encode(path).constData()) == 0;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(NativeFileNames::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace PlainFiles
