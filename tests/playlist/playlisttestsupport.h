/*
 * Lets tests drive the playlist window and its sequencer without sound or real waiting. The
 * factory given to the application creates fake players, build() fills the window with entries,
 * and tick() moves the players a quarter second before it calls the sequencer by hand. Tests then
 * read the fakes' public fields to see what the window asked of them. SetUp() hands over the
 * factory and the confirmation by pointer, so both are fixture members that outlive the window
 * deleted in TearDown().
 */
#pragma once

#include "playlist/playlistentrypoll.h"
#include "playlist/playlistplayerfactory.h"
#include "playlist/playlistsequencer.h"
#include "playlist/playlistwindow.h"
#include "support/apptest.h"
#include "support/fakeeditingconfirmation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QToolButton>
#include <memory>
#include <vector>

// A player on a scripted clock: `advance` moves a playing player on and ends
// it at its duration; every level given to it is recorded.
class FakePlaylistPlayer : public PlaylistPlayer {
public:
    explicit FakePlaylistPlayer(QString path, double length) : file(std::move(path)), duration(length) {}

    double Duration() const override { return duration; }
    double time() const override { return position; }
    // A seek to the end or past it finishes the player even if it was not playing: 12 on a 10 s
    // file leaves position 10 and `done` set. Seeking back does not clear `done`; Play() and
    // ResumePlay() do.
    void setTime(double seconds) override
    {
        position = std::clamp(seconds, 0.0, duration);
        if (duration > 0 && seconds >= duration) {
            playing = false;
            done = true;
        }
    }
    void setVolume(double level) override
    {
        volume = level;
        levels.push_back(level);
    }
    void setPlaybackStartTime(double seconds) override { startAt = seconds; }
    void Play(const QString& t, bool, bool) override
    {
        // A player without length ignores the call, so `starts` does not count it.
        if (duration <= 0)
            return;
        position = startAt;
        done = false;
        playing = true;
        title = t;
        ++starts;
    }
    void ResumePlay(const QString&, bool) override
    {
        if (duration <= 0)
            return;
        done = false;
        playing = true;
    }
    void Stop() override { playing = false; }
    void GoToBeginning() override { position = 0; }
    bool IsDone() const override { return done; }
    bool IsPlaying() const override { return playing; }
    void Poll() override { ++polls; }
    void Route(const QString& name, qint64, qint64) override { device = name; }

    void advance(double seconds)
    {
        if (!playing)
            return;
        // From 9.9 s a step of 0.25 passes the end of a 10 s file, so the position is cut to 10
        // and the player stops itself.
        position += seconds;
        if (position >= duration) {
            position = duration;
            playing = false;
            done = true;
        }
    }

    QString file;
    double duration = 0;
    double position = 0;
    double startAt = 0;
    // Lies outside the playlist's levels, so a player that was given none can be told apart.
    double volume = -1;
    std::vector<double> levels;
    bool playing = false;
    bool done = false;
    int starts = 0;
    int polls = 0;
    QString title;
    QString device = QStringLiteral("(not routed)");
};

// Fake players, once given to the App: a file named "<seconds>s.wav" lasts
// that many seconds, any other 10 s, and an entry without a file none.
class FakePlaylistPlayerFactory : public PlaylistPlayerFactory {
public:
    std::shared_ptr<PlaylistPlayer> make(const QString& file) const override
    {
        double length = 10;
        const QString name = QFileInfo(file).completeBaseName();
        if (name.endsWith(QLatin1Char('s')))
            length = name.chopped(1).toDouble();
        if (file.isEmpty())
            length = 0;
        return std::make_shared<FakePlaylistPlayer>(file, length);
    }
};

// An App with a playlist window whose entries play on fake players.
class PlaylistTest : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        QDir().mkpath(documents());
        application->setOurSandboxFilesFolder(documents() + QStringLiteral("/VelmoraFiles"));
        application->setOurPlayListsFolder(documents() + QStringLiteral("/VelmoraPlayLists"));
        application->setPlaylistPlayerFactory(&playerFactory);
        application->setEditingConfirmation(&confirmation);
        window = new PlayListWindow;
    }

    void TearDown() override
    {
        delete window.data();
        AppTest::TearDown();
    }

    // Adds file entries (a name), pauses ("PAUSE") and delays ("DELAY n").
    void build(std::initializer_list<const char*> titles)
    {
        // mid(5) keeps the blank and the number, so "DELAY 3" becomes the title "DELAY PLAYBACK
        // 3".
        for (const char* t : titles) {
            const QString title = QString::fromLatin1(t);
            if (title == QLatin1String("PAUSE"))
                window->AddFile(QString(), QStringLiteral("PAUSE PLAYBACK"), 0, 0);
            else if (title.startsWith(QLatin1String("DELAY")))
                window->AddFile(QString(), QStringLiteral("DELAY PLAYBACK") + title.mid(5), 0, 0);
            else
                window->AddFile(home() + QLatin1Char('/') + title, title, 0, 0);
        }
    }

    // The cast holds only while the window's players come from playerFactory. A null from
    // movieAt() is passed on, so callers must check for it.
    FakePlaylistPlayer* player(qint64 entry) const { return static_cast<FakePlaylistPlayer*>(window->movieAt(entry)); }

    void setCrossFade(int seconds) { window->EditCrossFade->setText(QString::number(seconds)); }

    // One sequencer tick of 250 ms: the players move on, then the tick runs.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            for (qint64 e = 0; e < window->numFiles(); ++e) {
                if (FakePlaylistPlayer* p = player(e))
                    p->advance(0.25);
            }
            // The player being faded out has its own pointer and gets its step separately, before
            // the sequencer looks at it.
            if (window->fadingOutMovie)
                static_cast<FakePlaylistPlayer*>(window->fadingOutMovie.get())->advance(0.25);
            window->sequencer->Action();
        }
    }

    FakePlaylistPlayerFactory playerFactory;
    FakeEditingConfirmation confirmation;
    // Turns null when the window is deleted, so a test may delete or replace the window before
    // TearDown() runs.
    QPointer<PlayListWindow> window;
};
