#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "player/myoutputdevicesclass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <limits>

void PlayListWindow::SetSoundOutputDevices()
{
    const MyOutputDevicesClass* devices = app().theOutputDevices;
    const QStringList names = devices ? devices->outputComponentNames : QStringList();
    const qint64 count = devices ? std::min<qint64>(devices->numOutputComponents, names.size() - 1) : 0;
    {
        // Emptying the list must not reach the change handler, which would
        // take the empty selection for the user's choice of the default.
        const QSignalBlocker blocker(PopupSoundOutputDevice);
        PopupSoundOutputDevice->clear();
        PopupSoundOutputDevice->addItem(QStringLiteral("Default Sound Output Device"));
        for (qint64 i = 1; i <= count; ++i)
            PopupSoundOutputDevice->addItem(names[i]);
        PopupSoundOutputDevice->setCurrentIndex(-1);
    }
    for (qint64 j = 1; j <= count; ++j) {
        if (soundOutputDevice == names[j]) {
            PopupSoundOutputDevice->setCurrentIndex(int(j));
            return;
        }
    }
    if (soundOutputDevice.isEmpty()) {
        PopupSoundOutputDevice->setCurrentIndex(0);
        return;
    }
    // A device that is not plugged in now is kept, not erased: it shows as
    // such and the playlist routes to the default output meanwhile.
    const QSignalBlocker blocker(PopupSoundOutputDevice);
    PopupSoundOutputDevice->addItem(QStringLiteral("%1 (not available)").arg(soundOutputDevice));
    PopupSoundOutputDevice->setCurrentIndex(PopupSoundOutputDevice->count() - 1);
}

void PlayListWindow::PopupSoundOutputDevice_Change()
{
    const int row = PopupSoundOutputDevice->currentIndex();
    const MyOutputDevicesClass* devices = app().theOutputDevices;
    if (row < 1) {
        soundOutputDevice.clear();
        return;
    }
    if (devices && row <= devices->numOutputComponents && row < devices->outputComponentNames.size())
        soundOutputDevice = devices->outputComponentNames[row];
}

namespace {

// A channel fits the file's Int16 field: clamped where it is typed.
qint64 channelOf(const QLineEdit& field)
{
    return std::clamp<qint64>(NumberParser::toInteger(field.text()), std::numeric_limits<qint16>::min(),
                              std::numeric_limits<qint16>::max());
}

} // namespace

void PlayListWindow::EditLeftChannel_TextChange()
{
    leftCh = channelOf(*EditLeftChannel);
}

void PlayListWindow::EditRightChannel_TextChange()
{
    rightCh = channelOf(*EditRightChannel);
}
