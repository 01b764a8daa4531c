#include "cart/cartclass.h"

#include "app/app.h"
#include "common/bigendianreader.h"
#include "platform/ui/keyboardstate.h"
#include "player/mymovieclass.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint16 playlistFileVersion = 202;

}

void CartClass::SetFile(const QString& newFile, const QString& newTitle)
{
    file = newFile;
    if (file.isEmpty())
        return;
    OpenPlayer();
    isPlayList = false;
    if (!m || m->Duration() <= 0)
        CheckIfPlayListFile(file);
    SetVideoOutput();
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
    SetVideoOutput();
    LoadPlayerToRamIfAsked();
    SetDrawingInformation();
}

void CartClass::CheckIfPlayListFile(const QString& candidate)
{
    // Only a regular file: opening a FIFO or a device would block or read a stream.
    if (!QFileInfo(candidate).isFile())
        return;
    QFile stream(candidate);
    if (!stream.open(QIODevice::ReadOnly))
        return;
    BigEndianReader reader(&stream);
    if (reader.readInt16() != playlistFileVersion || reader.failed())
        return;
    isPlayList = true;
    title = QFileInfo(candidate).fileName();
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
    m.reset(app().MyOpenFileAsMovie(file, this));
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
    if (app().temporaryFiles.removeAll(played) > 0)
        QFile::remove(played);
}

void CartClass::LoadPlayerToRamIfAsked()
{
    if (m && app().prefsLoadToRAM)
        m->LoadIntoRam(0.0, m->Duration(), 1);
}
