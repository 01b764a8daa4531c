#include "app/app.h"

#include "app/managedcopydeletions.h"
#include "app/soundfileholders.h"
#include "app/workingfolder.h"
#include "platform/ui/messageboxes.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

constexpr qint64 copyBlockSize = 64 * 1024;

// The texts of one managed-copy operation: copying a dropped file or
// duplicating a copied cart's file.
struct ManagedCopyTexts {
    QString directory;
    QString noItem;
    QString exists;
};

const ManagedCopyTexts copyTexts{QStringLiteral("Cannot copy a directory"), QStringLiteral("Cannot copy sound file"),
                                 QStringLiteral("Cannot copy sound file, the destination already exists")};
const ManagedCopyTexts duplicateTexts{QStringLiteral("Cannot duplicate a directory"),
                                      QStringLiteral("Cannot duplicate sound file"),
                                      QStringLiteral("Cannot duplicate sound file, the destination already exists")};

// A new name in the managed files folder: 32 hex digits of a new UUID and the
// extension of `name`'s last path component, so a name from an archive never
// adds a folder to the path. Empty when the folder is not there.
QString managedItem(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString digits = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    return folder + QLatin1Char('/') + digits + App::GetFileExtension(QFileInfo(name).fileName());
}

// A new managed item for `name`, or empty after the message saying why not.
QString freshManagedItem(App& application, const QString& name, const ManagedCopyTexts& texts)
{
    const QString item = managedItem(application.ourSandboxFilesFolder, name);
    if (item.isEmpty()) {
        application.messages().Show(texts.noItem);
        return {};
    }
    if (WorkingFolder::isPresent(item)) {
        application.messages().Show(texts.exists);
        return {};
    }
    return item;
}

// The managed copy of `file`, or `file` itself after a message saying why not.
QString managedCopy(App& application, const QString& file, const ManagedCopyTexts& texts)
{
    if (file.isEmpty())
        return {};
    if (!application.prefsCopyFilesToOurSpecialFolder)
        return file;
    application.CreateSandboxFilesFolderIfNeeded();
    if (QFileInfo(file).isDir()) {
        application.messages().Show(texts.directory);
        return file;
    }
    const QString item = freshManagedItem(application, file, texts);
    if (item.isEmpty())
        return file;
    // A cart must never point at a missing or truncated copy.
    if (!application.CopyFile(file, item)) {
        application.messages().Show(texts.noItem);
        return file;
    }
    return item;
}

// Reads until a read gives nothing, not until the reported size: some files
// report a size of 0 and still have bytes.
bool copyBytes(QFile& from, QFile& to)
{
    for (;;) {
        const QByteArray block = from.read(copyBlockSize);
        if (from.error() != QFileDevice::NoError)
            return false;
        if (block.isEmpty())
            return true;
        if (to.write(block) != block.size())
            return false;
    }
}

} // namespace

void App::CreateSandboxFilesFolderIfNeeded()
{
    WorkingFolder::ensureExists(ourSandboxFilesFolder);
}

QString App::GetSandboxFilename(const QString& name)
{
    CreateSandboxFilesFolderIfNeeded();
    return freshManagedItem(*this, name, copyTexts);
}

QString App::PossiblyCopyFileToSandBox(const QString& file)
{
    return managedCopy(*this, file, copyTexts);
}

QString App::PossiblyDuplicateSandboxFile(const QString& file)
{
    return managedCopy(*this, file, duplicateTexts);
}

// Callers call this while they still hold `file`: one reference is always their own.
void App::PossiblyDeleteSandboxFile(const QString& file)
{
    if (file.isEmpty() || !prefsCopyFilesToOurSpecialFolder)
        return;
    const QFileInfo info(file);
    // Only a plain managed copy: never a folder handed on by a refused copy, never through a link.
    if (info.isSymLink() || !info.isFile())
        return;
    const QString canonical = info.canonicalFilePath();
    const QString folder = QFileInfo(ourSandboxFilesFolder).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(canonical).path() != folder)
        return;
    if (SoundFileReferences(canonical) > 1)
        return;
    QStringList openFiles;
    for (const SoundFileHolders* holder : std::as_const(soundFileHolders))
        if (holder)
            openFiles << holder->documentFiles();
    managedCopyDeletions_->request(canonical, {ourRacksFolder, ourPlayListsFolder}, openFiles);
}

void App::FinishSandboxDeletions()
{
    managedCopyDeletions_->finish();
}

int App::SoundFileReferences(const QString& canonicalPath) const
{
    int references = 0;
    for (const SoundFileHolders* holder : soundFileHolders)
        references += holder ? holder->referencesTo(canonicalPath) : 0;
    return references;
}

bool App::CopyFile(const QString& source, const QString& destination)
{
    // Only regular files: reading a FIFO or a device would hang the drop.
    if (!QFileInfo(source).isFile())
        return false;
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    QFile to(destination);
    // NewOnly never replaces an existing file and never writes through a link.
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool copied = copyBytes(from, to) && to.flush();
    to.close();
    if (!copied || to.error() != QFileDevice::NoError) {
        to.remove();
        return false;
    }
    return true;
}

void App::DeleteAllTemporaryFiles()
{
    for (const QString& file : std::as_const(temporaryFiles)) {
        if (file.isEmpty() || !WorkingFolder::isPresent(file) || QFileInfo(file).isDir())
            continue;
        QFile::remove(file);
    }
}
