/*
 * Sorts documents by the 16-bit format number at their start and announces playlists and timed
 * lists through separate signals. File names come in from the DesktopDocuments listener; those
 * that arrive before started_ is set wait in pendingDocuments_ for OpenPendingDocuments. Files
 * whose format reads as 0 are gathered into one message.
 */
#include "app/app.h"

#include "common/bigendianreader.h"
#include "platform/os/desktopdocuments.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/messageboxes.h"

#include <QDir>
#include <QFile>
#include <utility>

namespace {

constexpr qint16 oldPlayListFormat = 201;
constexpr qint16 playListFormat = 202;
constexpr qint16 timedListFormat = 301;

} // namespace

// Returns 0 when the file can't be opened or the read fails, so 0 can't serve as a real format.
// Leading bytes 01 2D, for example, give 301, a timed list.
qint16 App::DocumentFormatOf(const QString& file)
{
    // Only regular files: a FIFO would block the event loop on its read.
    QFile stream(file);
    if (!PlainFiles::openForReading(stream))
        return 0;
    BigEndianReader reader(&stream);
    const qint16 format = reader.readInt16();
    return reader.failed() ? 0 : format;
}

App::DocumentKind App::KindOfDocument(const QString& file)
{
    switch (DocumentFormatOf(file)) {
    case oldPlayListFormat:
    case playListFormat:
        return DocumentKind::playList;
    case timedListFormat:
        return DocumentKind::timedList;
    default:
        return DocumentKind::none;
    }
}

void App::Event_OpenDocument(const QString& file)
{
    switch (KindOfDocument(file)) {
    case DocumentKind::playList:
        emit playListDocumentOpened(file);
        break;
    case DocumentKind::timedList:
        emit timedListDocumentOpened(file);
        break;
    case DocumentKind::none:
        break;
    }
}

QString App::answerSecondStart(const QString& eventClass, const QString& eventID, bool* handled)
{
    // Only core/getd is answered, with a version such as 5.2.1; other events get an empty string
    // and handled set to false.
    const bool getData = eventClass == QStringLiteral("core") && eventID == QStringLiteral("getd");
    if (handled)
        *handled = getData;
    if (!getData)
        return {};
    return QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionBug);
}

bool App::ListenForDesktopDocuments(const QString& socketPath)
{
    desktopDocuments_ = std::make_unique<DesktopDocuments>(
        [this](const QString& eventClass, const QString& eventID, bool* handled) {
            return answerSecondStart(eventClass, eventID, handled);
        });
    // Connected before listen(), so that no documentsOpened signal can be missed.
    connect(desktopDocuments_.get(), &DesktopDocuments::documentsOpened, this, &App::OpenDesktopDocuments);
    if (desktopDocuments_->listen(socketPath))
        return true;
    // A failed listen leaves no listener behind: desktopDocuments_ is null again.
    desktopDocuments_.reset();
    return false;
}

void App::OpenDesktopDocuments(const QStringList& files)
{
    if (started_)
        OpenDocuments(files);
    else
        pendingDocuments_ << files;
}

void App::OpenPendingDocuments()
{
    // The list is emptied before opening starts, so a second call can't open the same files again.
    OpenDocuments(std::exchange(pendingDocuments_, {}));
}

void App::OpenDocuments(const QStringList& files)
{
    QStringList unreadable;
    for (const QString& file : files) {
        // A rack or an archive is readable, just not a document to open.
        if (DocumentFormatOf(file) == 0)
            unreadable << QStringLiteral("\"") + QDir::toNativeSeparators(file) + QStringLiteral("\"");
        else
            Event_OpenDocument(file);
    }
    if (!unreadable.isEmpty())
        messages().Show(QStringLiteral("These documents could not be opened: they are missing, unreadable or not "
                                       "files of Velmora: ")
                        + unreadable.join(QStringLiteral(", ")));
}
