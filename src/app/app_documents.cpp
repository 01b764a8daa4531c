#include "app/app.h"

#include "common/bigendianreader.h"
#include "platform/os/desktopdocuments.h"
#include "platform/os/plainfiles.h"

#include <QFile>

namespace {

constexpr qint16 oldPlayListFormat = 201;
constexpr qint16 playListFormat = 202;
constexpr qint16 timedListFormat = 301;

} // namespace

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

void App::Event_OpenDocument(const QString& file)
{
    switch (DocumentFormatOf(file)) {
    case oldPlayListFormat:
    case playListFormat:
        emit playListDocumentOpened(file);
        break;
    case timedListFormat:
        emit timedListDocumentOpened(file);
        break;
    default:
        break;
    }
}

QString App::Event_HandleAppleEvent(const QString& eventClass, const QString& eventID, bool* handled)
{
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
            return Event_HandleAppleEvent(eventClass, eventID, handled);
        });
    connect(desktopDocuments_.get(), &DesktopDocuments::documentOpened, this, &App::OpenDesktopDocument);
    if (desktopDocuments_->listen(socketPath))
        return true;
    desktopDocuments_.reset();
    return false;
}

void App::OpenDesktopDocument(const QString& file)
{
    if (started)
        Event_OpenDocument(file);
    else
        pendingDocuments_ << file;
}

void App::OpenPendingDocuments()
{
    const QStringList documents = std::exchange(pendingDocuments_, {});
    for (const QString& file : documents)
        Event_OpenDocument(file);
}
