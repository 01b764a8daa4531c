#include "player/playedfileslog.h"

#include "app/app.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

QString PlayedFilesLog::Line(const QDateTime& start, qint64 playedSeconds, const QString& title, const QString& fileName)
{
    const QTime time = start.time();
    const QString clock = QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
    return QStringList{QLocale().toString(start.date(), QLocale::ShortFormat), clock,
                       App::SecondsToTimeString(playedSeconds), title, fileName}
        .join(QLatin1Char(','));
}

bool PlayedFilesLog::Append(const QString& logFile, const QString& line)
{
    // Opening a FIFO or a device for appending could block the event loop, and a
    // folder cannot take a line: only a regular file, or a new one, is written.
    const QFileInfo info(logFile);
    if (info.exists() && !info.isFile())
        return false;
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}
