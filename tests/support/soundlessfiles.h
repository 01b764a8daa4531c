#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Files that hold no sound a cart could play, made in `folder`: a picture, a
// text, a folder and a WAV whose format chunk is nonsense; in that order.
inline QStringList writeSoundlessFiles(const QString& folder)
{
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    };
    QDir().mkpath(folder + QStringLiteral("/Jingles"));
    const QByteArray junk(64, '\x5a');
    return {
        write("cover.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + junk),
        write("notes.txt", "not a sound"),
        folder + QStringLiteral("/Jingles"),
        write("broken.wav", QByteArray::fromHex("52494646440000005741564566") + junk),
    };
}

// The names of those files as a drop message names them.
inline QStringList soundlessFileNames()
{
    return {QStringLiteral("cover.png"), QStringLiteral("notes.txt"), QStringLiteral("Jingles"),
            QStringLiteral("broken.wav")};
}
