#include "app/quitnotes.h"

#include "common/atomicfile.h"
#include "platform/os/plainfiles.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace {

// Far more than any quit writes; a bigger file is not ours to show whole.
constexpr qint64 maxNoteBytes = 64 * 1024;

const QString separator = QStringLiteral("\n\n");

} // namespace

bool QuitNotes::keep(const QStringList& folders) const
{
    if (texts_.isEmpty())
        return true;
    const QByteArray bytes = texts_.join(separator).toUtf8() + '\n';
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(noteName);
        QByteArray note = bytes;
        // An earlier quit's note that no start has shown yet stays in front.
        QFile earlier(path);
        if (PlainFiles::openForReading(earlier))
            note.prepend(earlier.read(maxNoteBytes) + '\n');
        earlier.close();
        const QString failure = AtomicFile::save(path, [&note](QIODevice& out) { return out.write(note) == note.size(); });
        if (failure.isEmpty())
            return true;
    }
    return false;
}

QString QuitNotes::takeKept(const QStringList& folders)
{
    QStringList notes;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(noteName);
        QFile file(path);
        if (!PlainFiles::openForReading(file))
            continue;
        const QString text = QString::fromUtf8(file.read(maxNoteBytes)).trimmed();
        file.close();
        if (!QFile::remove(path))
            continue; // shown again at every start otherwise
        if (!text.isEmpty() && !notes.contains(text))
            notes << text;
    }
    return notes.join(separator);
}
