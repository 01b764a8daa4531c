/*
 * Shared ground for the timed playlist tests: a fixture that points the application at a playlist
 * folder under the test's documents and answers its questions and file dialogs from plain members.
 * Helpers make playlist windows, write stored lists and load carts, and others read back what a
 * window shows or whether an entry is sounding. The application holds the addresses of the
 * fixture's fakes, so TearDown destroys the windows first and the base fixture's teardown follows.
 */
#pragma once

#include "common/bigendianwriter.h"
#include "platform/audio/audioplayer.h"
#include "platform/os/filereference.h"
#include "platform/ui/filedialogs.h"
#include "player/outputdevices.h"
#include "player/soundplayer.h"
#include "support/backgroundwork.h"
#include "support/fakeeditingconfirmation.h"
#include "support/rackfixture.h"
#include "timed/listboxcopypaste.h"
#include "timed/timedplaylistfile.h"
#include "timed/timedstartwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPointer>
#include <QTime>

// Stands in for the file dialogs without opening one. A test sets saveAnswer or openAnswer before
// the action, then reads what the code proposed and how often it asked to save.
class TimedFakeFileDialogs : public FileDialogs {
public:
    QString SaveFile(const QString&, const QString& proposedName, const QString& title) override
    {
        proposed = proposedName;
        saveTitle = title;
        ++saveAsked;
        return saveAnswer;
    }
    QString OpenFile(const QString&) override { return openAnswer; }
    QString SelectFolder(const QString&, const QString&, const QString&) override { return {}; }
    QString saveAnswer;
    QString openAnswer;
    QString proposed;
    QString saveTitle;
    int saveAsked = 0;
};

// Racks, the offline engine and a settable clock, with the questions and file
// dialogs answered by the test and every timed playlist window closed after.
class TimedTest : public RackTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below already use the application and the folders of
        // the base fixture.
        RackTest::SetUp();
        application->setOurPlayListsFolder(documents() + QStringLiteral("/VelmoraPlayLists"));
        QDir().mkpath(application->ourPlayListsFolder());
        application->setEditingConfirmation(&confirmation);
        application->setFileDialogs(&dialogs);
    }

    void TearDown() override
    {
        // Deleting one window can take another in this list with it. The QPointer is null by then,
        // and deleting null does nothing, so no window is deleted twice.
        QList<QPointer<QWidget>> windows;
        // Goes by class name, so this header needs no include for the two window classes it does
        // not otherwise use.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("TimedStartWindow") || window->inherits("TimedPlaylistsWindow")
                || window->inherits("ShiftStartTimesWindow"))
                windows << window;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        // Carries out the deletions still queued by deleteLater while the application that those
        // objects may use is still set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RackTest::TearDown();
    }

    // The caller may delete the window; if not, TearDown finds it among the top-level widgets.
    TimedStartWindow* newList() { return new TimedStartWindow; }

    // Reads the list at the window's file into it.
    bool readInto(TimedStartWindow& list)
    {
        return list.TakeRead(TimedPlaylistFile::readFile(list.myFile, application->ourSandboxFilesFolder()));
    }

    // The window the File menu opens on a stored list, once its reading is done.
    TimedStartWindow* openFile(const QString& path)
    {
        return TimedStartWindow::OpenRead(path, TimedPlaylistFile::readFile(path, application->ourSandboxFilesFolder()));
    }

    // The settable clock at that many seconds after midnight.
    void setTimeOfDay(qint64 seconds) { clock.now = QDateTime(QDate(2026, 3, 9), QTime(0, 0).addSecs(int(seconds))); }

    // Reads column 1 of the table, so the result is the order and the titles on screen, which for
    // cart entries differ from the stored titles.
    static QStringList titles(const TimedStartWindow& list)
    {
        QStringList shown;
        for (int row = 0; row < list.EntryList->rowCount(); ++row)
            shown << list.EntryList->Cell(row, 1);
        return shown;
    }

    static QByteArray title(const char* text) { return QByteArray(text); }

    // An entry may have no movie, and a movie no player; both count as silent.
    static bool sounding(const TimedEntry& entry)
    {
        return entry.movie && entry.movie->player && entry.movie->player->isPlaying();
    }

    QString playlistPath(const QString& name) const
    {
        return application->ourPlayListsFolder() + QLatin1Char('/') + name;
    }

    // A stored list with these entries; cart entries keep the file given.
    QString storedList(const QString& name, const QList<TimedPlaylistFile::Entry>& entries)
    {
        // The list is composed in memory with the program's own writer and then saved in one go,
        // so tests read the same format the program writes.
        TimedPlaylistFile::Contents contents;
        contents.entries = entries;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BigEndianWriter writer(&buffer);
        // The writer leaves the form of a file reference to this callback, which passes each path
        // to FileReference::write.
        TimedPlaylistFile::write(writer, contents,
                                 [](const QString& file, BigEndianWriter& out) { FileReference::write(file, out); });
        return writeFile(playlistPath(name), bytes);
    }

    // A rack window with one loaded cart.
    CartClass* cartWithFile(int rack, int cart, const QString& cartTitle, double seconds = 5.0)
    {
        // A rack that is already open is used again, so a test can load several carts into one
        // rack by calling this repeatedly.
        RackWindow* window = application->racks()[rack] ? application->racks()[rack] : openLoadedRack(rack);
        CartClass* c = window->cart(cart);
        // The sound file is named after the title, so carts that need different files need
        // different titles.
        c->SetFile(sound(cartTitle + QStringLiteral(".wav"), seconds), cartTitle);
        return c;
    }

    // Handed to the application by address in SetUp; tests set their answers here before the
    // action that asks.
    FakeEditingConfirmation confirmation;
    TimedFakeFileDialogs dialogs;
};
