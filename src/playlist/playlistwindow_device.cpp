/*
 * Carries the chosen output device and the typed channel numbers from the controls into the
 * playlist's fields, from which fileData() later saves them.
 */
#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "player/outputdevicemenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <limits>

void PlayListWindow::SetSoundOutputDevices()
{
    OutputDeviceMenu::Fill(*PopupSoundOutputDevice, QStringLiteral("Default Sound Output Device"),
                           app().outputDevices(), soundOutputDevice);
}

void PlayListWindow::PopupSoundOutputDevice_Change()
{
    // The choice is stored first, so whatever OutputNamesChanged() sets off already finds the new
    // device.
    soundOutputDevice = OutputDeviceMenu::Chosen(*PopupSoundOutputDevice);
    app().OutputNamesChanged();
}

namespace {

// A channel fits the file's Int16 field: clamped where it is typed.
qint64 channelOf(const QLineEdit& field)
{
    // A typed 40000 is held as 32767, and -40000 as -32768.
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
