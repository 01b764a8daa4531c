#include "common/atomicfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(AtomicFile, LeftoversOfCutSavesAreRemovedAndNothingElse)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QStringList names = {"Rack 1", "Rack 1.fPCxCH", "Rack 12.a1B2c3", "Song.abcdef", "Rack 1.fPCx",
                               "Rack 2.bak", "Rack 3.fPCxCH.wav"};
    for (const QString& name : names)
        put(dir.filePath(name), "x");
    dir.mkdir(QStringLiteral("Rack 4.abcdef"));

    const int removed = AtomicFile::removeLeftovers(folder.path(), [](const QString& name) {
        return name.startsWith(QStringLiteral("Rack "));
    });

    EXPECT_EQ(removed, 2);
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"Rack 1", "Rack 1.fPCx", "Rack 2.bak", "Rack 3.fPCxCH.wav", "Song.abcdef"}));
    EXPECT_TRUE(dir.exists(QStringLiteral("Rack 4.abcdef"))) << "a folder is never removed";
}

// The sizes of the three kinds of files the program saves: a rack, the
// preferences and an archive with its sound files.
struct KillCase {
    const char* name;
    int bytes;
};

// A writer process is killed at a random moment of its saves, again and
// again: the file must always be one whole version, never a cut one.
TEST(AtomicFile, AKillAtAnyMomentOfASaveNeverLeavesACutFile)
{
    const KillCase cases[] = {{"rack", 78639}, {"preferences", 4693}, {"archive", 3 * 1024 * 1024}};
    QRandomGenerator random(9);
    for (const KillCase& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Rack 1"));
        const QByteArray first(c.bytes, 'a');
        const QByteArray second(c.bytes + 1, 'b');
        ASSERT_TRUE(AtomicFile::save(path, [&](QIODevice& out) { return out.write(first) == first.size(); })
                        .isEmpty());
        QSet<int> seen; // the sizes found after the kills: the writer must have got on

        for (int run = 0; run < 60; ++run) {
            const pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                for (int save = 0;; ++save) {
                    const QByteArray& next = save % 2 ? first : second;
                    AtomicFile::save(path, [&](QIODevice& out) { return out.write(next) == next.size(); });
                }
            }
            usleep(useconds_t(random.bounded(200, 20000 + c.bytes / 30)));
            kill(writer, SIGKILL);
            int status = 0;
            waitpid(writer, &status, 0);
            const QByteArray now = contentOf(path);
            ASSERT_TRUE(now == first || now == second) << c.name << " run " << run << ": " << now.size() << " bytes";
            seen << int(now.size());
            AtomicFile::removeLeftovers(folder.path(), [](const QString& name) { return name == "Rack 1"; });
        }
        EXPECT_EQ(seen.size(), 2) << c.name << ": both versions were written in turn";
    }
}

} // namespace
