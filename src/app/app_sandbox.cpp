#include "app/app.h"

#include "app/droppedfilecopies.h"
#include "app/managedcopydeletions.h"
#include "app/soundfileholders.h"
#include "app/workingfolder.h"
#include "platform/ui/messageboxes.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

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
    const QString item = managedItem(application.ourSandboxFilesFolder(), name);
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

// The new managed item `file` is to be copied to, or empty when `file` is
// to be used as it is, after the message saying why where there is one.
QString managedItemFor(App& application, const QString& file, const ManagedCopyTexts& texts)
{
    if (file.isEmpty() || !application.preferences().prefsCopyFilesToOurSpecialFolder)
        return {};
    application.CreateSandboxFilesFolderIfNeeded();
    if (QFileInfo(file).isDir()) {
        application.messages().Show(texts.directory);
        return {};
    }
    return freshManagedItem(application, file, texts);
}

} // namespace

void App::CreateSandboxFilesFolderIfNeeded()
{
    WorkingFolder::ensureExists(ourSandboxFilesFolder_);
}

QString App::GetSandboxFilename(const QString& name)
{
    CreateSandboxFilesFolderIfNeeded();
    return freshManagedItem(*this, name, copyTexts);
}

void App::PossiblyCopyFileToSandBox(const QString& file, QObject* receiver, std::function<bool(const QString&)> take)
{
    if (file.isEmpty())
        return;
    const QString item = managedItemFor(*this, file, copyTexts);
    if (item.isEmpty()) {
        droppedFileCopies().handOn(file, receiver, std::move(take));
        return;
    }
    droppedFileCopies().copy(file, item, receiver, std::move(take), [this] { messages().Show(copyTexts.noItem); });
}

DroppedFileCopies& App::droppedFileCopies()
{
    if (!droppedFileCopies_)
        droppedFileCopies_ = new DroppedFileCopies(this);
    return *droppedFileCopies_;
}

QString App::PossiblyDuplicateSandboxFile(const QString& file)
{
    const QString item = managedItemFor(*this, file, duplicateTexts);
    if (item.isEmpty())
        return file;
    // A cart must never point at a missing or truncated copy.
    if (!CopyFile(file, item)) {
        messages().Show(duplicateTexts.noItem);
        return file;
    }
    return item;
}

// Callers call this while they still hold `file`: one reference is always their own.
void App::PossiblyDeleteSandboxFile(const QString& file)
{
    if (file.isEmpty() || !preferences_.prefsCopyFilesToOurSpecialFolder)
        return;
    const QFileInfo info(file);
    // Only a plain managed copy: never a folder handed on by a refused copy, never through a link.
    if (info.isSymLink() || !info.isFile())
        return;
    const QString canonical = info.canonicalFilePath();
    const QString folder = QFileInfo(ourSandboxFilesFolder_).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(canonical).path() != folder)
        return;
    if (SoundFileReferences(canonical) > 1)
        return;
    QStringList openFiles;
    for (const SoundFileHolders* holder : std::as_const(soundFileHolders_))
        if (holder)
            openFiles << holder->documentFiles();
    managedCopyDeletions_->request(canonical, {ourRacksFolder_, ourPlayListsFolder_}, openFiles);
}

void App::FinishSandboxDeletions()
{
    managedCopyDeletions_->finish();
}

int App::SoundFileReferences(const QString& canonicalPath) const
{
    int references = 0;
    for (const SoundFileHolders* holder : soundFileHolders_)
        references += holder ? holder->referencesTo(canonicalPath) : 0;
    return references;
}

bool App::CopyFile(const QString& source, const QString& destination)
{
    return DroppedFileCopies::copyFile(source, destination);
}

void App::DeleteAllTemporaryFiles()
{
    for (const QString& file : std::as_const(temporaryFiles_)) {
        if (file.isEmpty() || !WorkingFolder::isPresent(file) || QFileInfo(file).isDir())
            continue;
        QFile::remove(file);
    }
}
