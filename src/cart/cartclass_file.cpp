#include "cart/cartclass.h"

#include "app/app.h"
#include "common/bigendianreader.h"
#include "platform/os/nativefilenames.h"
#include "platform/ui/keyboardstate.h"
#include "player/soundplayer.h"
#include "rack/rackservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

constexpr qint16 playlistFileVersion = 202;

bool isPlayListFile(const QString& candidate)
{
    // Only a regular file: opening a FIFO or a device would block or read a stream.
    if (!QFileInfo(candidate).isFile())
        return false;
    QFile stream(candidate);
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    BigEndianReader reader(&stream);
    return reader.readInt16() == playlistFileVersion && !reader.failed();
}

} // namespace

void CartClass::SetFile(const QString& newFile, const QString& newTitle)
{
    file = newFile;
    if (file.isEmpty())
        return;
    OpenPlayer();
    isPlayList = false;
    if (!m || m->Duration() <= 0)
        CheckIfPlayListFile(file);
    if (!app().keyboard().isShiftDown())
        title = newTitle;
    LoadPlayerToRamIfAsked();
    SetDrawingInformation();
}

void CartClass::SetFileNoTitleChange(const QString& newFile)
{
    file = newFile;
    if (file.isEmpty())
        return;
    OpenPlayer();
    isPlayList = false;
    LoadPlayerToRamIfAsked();
    SetDrawingInformation();
}

void CartClass::CheckIfPlayListFile(const QString& candidate)
{
    if (!isPlayListFile(candidate))
        return;
    isPlayList = true;
    title = QFileInfo(candidate).fileName();
    if (wind)
        wind->LookAtCarts();
}

bool CartClass::CanTakeFile(const QString& candidate)
{
    if (!QFileInfo(candidate).isFile())
        return false;
    if (isPlayListFile(candidate))
        return true;
    SoundPlayer probe;
    probe.OpenSoundFile(candidate);
    return probe.hasAudio();
}

QString CartClass::NotPlayableMessage(const QStringList& files)
{
    QStringList lines;
    for (const QString& file : files)
        lines << QFileInfo(QDir::cleanPath(file)).fileName() + QStringLiteral(" is not a sound file that can be played.");
    return lines.join(QLatin1Char('\n'));
}

void CartClass::ReloadSoundFileIfNecessary()
{
    if (!reloadsOnPlay() || file.isEmpty())
        return;
    OpenPlayer();
    LoadPlayerToRamIfAsked();
    SetDrawingInformation();
}

void CartClass::TakeOwnPlayer()
{
    ReleasePlayer();
    if (file.isEmpty())
        return;
    OpenPlayer();
    if (m)
        m->setVolume(double(volume));
    LoadPlayerToRamIfAsked();
}

void CartClass::OpenPlayer()
{
    ReleasePlayer();
    fileMissing = !NativeFileNames::exists(file);
    // A playlist is no sound file to open: its cart's player has nothing to
    // play, and the log hears of no failure to open one.
    if (isPlayListFile(file)) {
        m = std::make_unique<SoundPlayer>();
        m->file = file;
        return;
    }
    m.reset(app().OpenSoundPlayer(file, this));
    if (m && !m->originalFile.isEmpty())
        tempReloadFile = m->file;
}

void CartClass::ReleasePlayer()
{
    if (!m)
        return;
    const QString played = m->file;
    m.reset();
    // A reload copy serves the one player opened from it. Kept until quit, the
    // copies of every play would fill the temporary folder on a long show.
    if (app().forgetTemporaryFile(played))
        QFile::remove(played);
}

void CartClass::LoadPlayerToRamIfAsked()
{
    if (m && app().preferences().prefsLoadToRAM)
        m->LoadIntoRam(0.0, m->Duration(), 1);
}
