#include "player/soundplayer.h"

#include "app/app.h"
#include "common/logcategories.h"
#include "platform/audio/audioplayer.h"
#include "player/playbackclock.h"
#include "player/playedfileslog.h"
#include "player/playerfinishreceiver.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

QList<SoundPlayer*> liveMovies;

// The files whose failure to open is in the log, so that the carts and
// playlists that try them again and again do not write it again until they open.
QSet<QString> filesFailing;

void noteOpening(const QString& file, bool opened, const QString& failure)
{
    if (opened) {
        filesFailing.remove(file);
        return;
    }
    if (filesFailing.contains(file))
        return;
    filesFailing.insert(file);
    qCWarning(audioLog).noquote() << QStringLiteral("Could not open the sound file \"%1\": %2").arg(file, failure);
}

constexpr double silenceDb = -160.0;
constexpr double meterTop = 255.0;

double wallClockSeconds(const QDateTime& moment)
{
    return moment.toMSecsSinceEpoch() / 1000.0;
}

// A peak in dBFS on the meters' scale: -160 dB and below is 0, 0 dB and above 255.
double meterLevel(double peakDb)
{
    return std::clamp((peakDb - silenceDb) * meterTop / -silenceDb, 0.0, meterTop);
}

void raiseTo(qint64& value, double level)
{
    if (level > double(value))
        value = qint64(level);
}

} // namespace

SoundPlayer::SoundPlayer() : slot_(liveMovies.size())
{
    liveMovies.append(this);
}

// The last wrapper takes the place of the one that goes: a list of tens of
// thousands of entries closed at once moved the rest of the list down for
// each of them.
SoundPlayer::~SoundPlayer()
{
    SoundPlayer* last = liveMovies.takeLast();
    if (last != this) {
        liveMovies[slot_] = last;
        last->slot_ = slot_;
    }
}

const QList<SoundPlayer*>& SoundPlayer::existing()
{
    return liveMovies;
}

bool SoundPlayer::hasAudio() const
{
    return player != nullptr;
}

double SoundPlayer::Duration() const
{
    return player ? player->duration() : 0.0;
}

double SoundPlayer::Volume() const
{
    return player ? player->volume() * 256.0 : 0.0;
}

void SoundPlayer::setVolume(double v)
{
    if (player)
        player->setVolume(v / 256.0);
}

double SoundPlayer::time() const
{
    return player ? player->currentTime() : 0.0;
}

void SoundPlayer::setTime(double seconds)
{
    if (player)
        player->setCurrentTime(seconds);
}

qint64 SoundPlayer::Rate() const
{
    return player ? qint64(std::trunc(player->rate())) : 1;
}

void SoundPlayer::setRate(qint64 r)
{
    if (player)
        player->setRate(double(r) / 65536.0);
}

void SoundPlayer::SetOutputDevice(const QString& deviceName, qint64, qint64, const QVector<qint64>&,
                                  const QStringList& deviceNames, const QStringList& deviceUIDs)
{
    if (!player)
        return;
    player->stop();
    QString uid;
    const qsizetype listed = std::min(deviceNames.size(), deviceUIDs.size());
    for (qsizetype k = 1; k < listed; ++k) {
        if (deviceNames[k] == deviceName)
            uid = deviceUIDs[k];
    }
    // A device unplugged since the list was taken plays on the default output,
    // like any other name that is no longer listed.
    if (!player->setCurrentDevice(uid))
        player->setCurrentDevice(QString());
    prepareStart();
}

void SoundPlayer::OpenSoundFile(const QString& path)
{
    if (path.isEmpty())
        return;
    file = path;
    originalFile.clear();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return;
    auto opened = std::make_unique<AudioPlayer>(path);
    lastError = opened->errorText();
    noteOpening(file, opened->hasAudio(), lastError);
    player.reset();
    looping_ = false;
    if (!opened->hasAudio())
        return;
    player = std::move(opened);
    connectFinish();
    sendSegment();
    prepareStart();
}

void SoundPlayer::Poll()
{
    // A looping play loops its segment inside the engine and never ends here.
    if (playbackEndTime <= 0.0 || !player || looping_)
        return;
    if (player->currentTime() > playbackEndTime) {
        Stop();
        player->setCurrentTime(player->duration());
        isDone = true;
    }
}

void SoundPlayer::Stop()
{
    if (!player)
        return;
    player->pause();
    LogPlayback();
}

void SoundPlayer::Play(const QString& playTitle, bool doLogging, bool loop)
{
    if (!player)
        return;
    player->setCurrentTime(playbackStartTime);
    looping_ = loop;
    player->setNumberOfLoops(loop ? -1 : 0);
    isDone = false;
    player->play();
    title = playTitle;
    shouldLog = doLogging;
    // Only a play that starts while logging is on is ever written.
    startTime = app().preferences().prefsLogFilesPlayed ? wallClockSeconds(app().playbackClock().currentDateTime()) : 0.0;
}

void SoundPlayer::GoToBeginning()
{
    if (player)
        player->setCurrentTime(0.0);
}

qint64 SoundPlayer::LoadIntoRam(double, double, qint64)
{
    return 0;
}

void SoundPlayer::DoSoundMetering(qint64& left, qint64& right)
{
    if (!player)
        return;
    player->updateMeters();
    const int channels = player->numberOfChannels();
    if (channels >= 1)
        raiseTo(left, meterLevel(player->peakPowerForChannel(0)));
    if (channels >= 2)
        raiseTo(right, meterLevel(player->peakPowerForChannel(1)));
}

void SoundPlayer::SetActiveSegment(double start, double length)
{
    playbackStartTime = start;
    playbackEndTime = start + length;
    sendSegment();
    prepareStart();
}

void SoundPlayer::GoToEnd()
{
    if (player)
        player->setCurrentTime(player->duration());
}

void SoundPlayer::LogPlayback()
{
    const App& application = app();
    // Checked before the clock is read: a list closing stops every player it has.
    if (!application.preferences().prefsLogFilesPlayed || !shouldLog || application.preferences().prefsLogFile.isEmpty()
        || startTime == 0.0)
        return;
    const QDateTime now = application.playbackClock().currentDateTime();
    // A clock set back during the play must not give a negative played time.
    const qint64 played = std::max<qint64>(0, qint64(std::floor(wallClockSeconds(now) - startTime)));
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(qRound64(startTime * 1000.0));
    // A reload copy's name says nothing to the reader of the log: name the cart's file.
    const QString playedFile = originalFile.isEmpty() ? file : originalFile;
    const QString line = PlayedFilesLog::Line(started, played, title, QFileInfo(playedFile).fileName());
    if (PlayedFilesLog::Append(application.preferences().prefsLogFile, line))
        startTime = 0.0;
}

void SoundPlayer::ResumePlay(const QString&, bool)
{
    if (!player)
        return;
    isDone = false;
    player->play();
}

void SoundPlayer::connectFinish()
{
    const AudioPlayer* finished = player.get();
    QObject::connect(player.get(), &AudioPlayer::finishedPlaying, player.get(), [finished](bool success) {
        if (PlayerFinishReceiver* receiver = app().finishReceiver())
            receiver->playerFinished(finished, success);
    });
}

// The hot start serves where the next Play starts, not where the last one
// stopped: a cart that played to its end would otherwise start from blocks
// still to be decoded, a period or more late.
void SoundPlayer::prepareStart()
{
    if (player && !player->isPlaying())
        player->prepareToPlayFrom(playbackStartTime);
}

void SoundPlayer::sendSegment()
{
    // An out point not after the in point leaves nothing to loop: the whole file loops.
    if (player)
        player->setSegment(playbackStartTime, playbackEndTime > playbackStartTime ? playbackEndTime : 0.0);
}
