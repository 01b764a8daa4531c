#include "rack/rackwindow.h"

#include "app/app.h"
#include "app/filetypes.h"
#include "cart/cartclass.h"
#include "common/atomicfile.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/pstring.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "rack/editingconfirmation.h"
#include "rack/editingcursor.h"
#include "rackfile/archivecheck.h"
#include "rackfile/archiverecord.h"
#include "rackfile/archivewriter.h"
#include "rackfile/rackloader.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

constexpr qint64 zeroBlockSize = ArchiveCheck::zeroBlockSize;
constexpr int maxNameBytes = 255;

QString archiveFilter()
{
    const FileType& type = FileTypes::arcv();
    return QStringLiteral("Rack archives (*.") + type.extensions.constFirst() + QStringLiteral(");;All files (*)");
}

// The record's name as one plain file name: an archive from elsewhere must
// never place a file outside the folder it is extracted into.
QString safeFileName(const QByteArray& recordName, qint64 cartIndex)
{
    QByteArray name = recordName.mid(recordName.lastIndexOf('/') + 1);
    name.replace('\0', QByteArray());
    name = PString::fit(name, maxNameBytes);
    if (name.isEmpty() || name == "." || name == "..")
        return QStringLiteral("cart%1").arg(cartIndex, 2, 10, QLatin1Char('0'));
    return PString::decode(name);
}

// With managed files the names are new anyway, so there is nothing to prepend.
EditingQuestion unarchiveQuestion(const QString& rackTitle, bool managedFiles)
{
    EditingQuestion question;
    question.message = QStringLiteral("Warning! This will remove all existing carts from the rack ") + rackTitle
                       + QStringLiteral(". ");
    question.actionCaption = QStringLiteral("Continue");
    question.caution = true;
    if (!managedFiles) {
        question.alternateCaption = QStringLiteral("Don't Prepend");
        question.explanation = QStringLiteral("By default, the rack and cart number will be prepended "
                                              "to all unarchived sound files, to prevent "
                                              "overwriting in case different sound files have the "
                                              "same name. You can choose not to do this, if you "
                                              "wish. ");
    }
    return question;
}

// The Racks menu position that shows rack `rackIndex`, -1 for none.
int menuPositionOfRack(qint64 rackIndex)
{
    const QVector<qint64>& order = app().preferences().rackMenuOrder;
    return int(order.indexOf(rackIndex + 1));
}

} // namespace

bool RackWindow::ManagementArchive()
{
    // A second archive would leave the first one unfinished.
    if (archiveWriter && archiveWriter->running()) {
        app().messages().Show(QStringLiteral("This rack is still being archived"));
        return true;
    }
    const QString path = app().fileDialogs().SaveFile(archiveFilter(), QStringLiteral("Untitled.arcv"));
    if (path.isEmpty())
        return true;
    // The old file stays until the whole archive is written.
    auto out = std::make_unique<QSaveFile>(path);
    if (!out->open(QIODevice::WriteOnly)) {
        app().messages().Show(ArchiveWriter::FailureText(path, out->errorString()));
        return true;
    }
    EditingCursor::Set(Qt::WaitCursor);
    BigEndianWriter stream(out.get());
    WriteRackData(stream);
    stream.writeZeros(zeroBlockSize);
    delete archiveWriter;
    archiveWriter = new ArchiveWriter(this);
    archiveWriter->rack = this;
    archiveWriter->output = std::move(out);
    archiveWriter->Run();
    EditingCursor::Set(Qt::ArrowCursor);
    return true;
}

void RackWindow::AbandonArchive()
{
    if (archiveWriter)
        archiveWriter->Abandon();
}

bool RackWindow::AddAFile(BigEndianWriter& stream, const QString& soundFile, qint64 cartIndex)
{
    if (soundFile.isEmpty() || !QFileInfo::exists(soundFile))
        return true;
    return AddFile(stream, soundFile, cartIndex);
}

// A file that cannot be read gets no record rather than an empty one, so that
// its cart keeps its reference when the archive is extracted. Only regular
// files are read: a pipe would block the program.
bool RackWindow::AddFile(BigEndianWriter& stream, const QString& soundFile, qint64 cartIndex)
{
    const QFileInfo info(soundFile);
    QFile sound(soundFile);
    if (!info.isFile() || info.size() > std::numeric_limits<qint32>::max() || !sound.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = sound.readAll();
    if (sound.error() != QFileDevice::NoError || content.size() > std::numeric_limits<qint32>::max())
        return false;
    stream.writeBytes(QByteArray(ArchiveRecord::tag, ArchiveRecord::tagSize));
    ArchiveRecord::Of(qint32(cartIndex), info.fileName().toUtf8(), content).Write(stream);
    return true;
}

bool RackWindow::ManagementLoadfromArchive()
{
    if (app().RefusesChanges())
        return true;
    const bool special = app().preferences().prefsCopyFilesToOurSpecialFolder;
    const EditingConfirmation::Answer answer = app().editingConfirmation().Ask(unarchiveQuestion(windowTitle(), special));
    if (answer == EditingConfirmation::Answer::Cancel)
        return true;
    const bool prepend = !special && answer == EditingConfirmation::Answer::Action;
    const QString path = app().fileDialogs().OpenFile(archiveFilter());
    QFile archive(path);
    if (path.isEmpty() || !PlainFiles::openForReading(archive))
        return true;
    QString folder;
    if (!special) {
        folder = app().fileDialogs().SelectFolder(QStringLiteral("Select Folder"),
                                                  QStringLiteral(
                                                      "Select the folder that you wish the sound files to be "
                                                      "extracted into"),
                                                  QStringLiteral("Select"));
        if (folder.isEmpty())
            return true;
    }
    app().messages().Show(QStringLiteral("The unarchiving process may take several minutes. Do not "
                                         "interrupt it, or files may be corrupted"));
    EditingCursor::Set(Qt::WaitCursor);
    // A damaged archive read halfway would leave a rack of old and new carts,
    // or none: it is read whole first, and refused when it does not read whole.
    const QString problem = ArchiveCheck::Problem(archive);
    if (!problem.isEmpty() || !archive.seek(0)) {
        EditingCursor::Set(Qt::ArrowCursor);
        app().messages().Show(QStringLiteral("The archive \"") + QFileInfo(path).fileName()
                              + QStringLiteral("\" cannot be unarchived: ") + problem
                              + QStringLiteral(". The rack has not been changed."));
        return true;
    }
    // The user has agreed to lose the carts; playing ones would keep playing a
    // dropped player.
    ForceAbortAllCarts();
    BigEndianReader stream(&archive);
    ReadRackData(stream);
    stream.skip(zeroBlockSize);
    ExtractFilesFromArchive(stream, folder, prepend);
    // The menu shows racks in the user's order, so the item is found by the rack
    // it names.
    app().SetRackMenuItemToText(menuPositionOfRack(windowNum()), windowTitle());
    delete rackLoader;
    rackLoader = new RackLoader(this);
    rackLoader->wind = this;
    rackLoader->Run();
    EditingCursor::Set(Qt::ArrowCursor);
    return true;
}

void RackWindow::ExtractFilesFromArchive(BigEndianReader& stream, const QString& folder, bool prepend)
{
    while (!stream.atEnd() && !stream.failed()) {
        if (stream.readBytes(ArchiveRecord::tagSize) != QByteArray(ArchiveRecord::tag, ArchiveRecord::tagSize))
            continue;
        ArchiveRecord record;
        // A damaged length loses the framing: nothing after it can be trusted.
        if (!record.Read(stream)) {
            app().messages().Show(QStringLiteral("Cannot extract file ") + PString::decode(record.name));
            return;
        }
        if (record.cartIndex < 0 || record.cartIndex >= numCarts)
            continue;
        if (!ExtractRecord(record, folder, prepend))
            return;
    }
}

bool RackWindow::ExtractRecord(const ArchiveRecord& record, const QString& folder, bool prepend)
{
    const QString target = ExtractionTarget(record.name, record.cartIndex, folder, prepend);
    const QString shownName = PString::decode(record.name);
    if (target.isEmpty()) {
        app().messages().Show(QStringLiteral("Cannot extract file ") + shownName);
        return false;
    }
    bool damaged = false;
    const QString failure = AtomicFile::save(target, [&](QIODevice& out) {
        damaged = !record.WriteContent(out);
        return !damaged;
    });
    if (!failure.isEmpty()) {
        app().messages().Show(QStringLiteral("Cannot extract file ") + shownName
                              + (damaged ? QString() : QStringLiteral(": ") + failure));
        return true;
    }
    carts_[record.cartIndex]->SetFileNoTitleChange(target);
    return true;
}

QString RackWindow::ExtractionTarget(const QByteArray& recordName, qint64 cartIndex, const QString& folder, bool prepend)
{
    const QString name = safeFileName(recordName, cartIndex);
    if (folder.isEmpty())
        return app().GetSandboxFilename(name);
    const QString prefix =
        prepend ? QStringLiteral("%1%2_").arg(windowNum(), 2, 10, QLatin1Char('0')).arg(cartIndex, 2, 10, QLatin1Char('0'))
                : QString();
    return folder + QLatin1Char('/') + prefix + name;
}
