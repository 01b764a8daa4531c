/*
 * Runs the playlist by the clock: a timer tick fires the entries whose start time has just come
 * and stops the players that have reached their end. An entry either triggers the cart in a rack
 * slot or plays its own file through its own player, and only the second kind raises the window's
 * playing flag. The remaining code keeps the output device and channels those players use, and
 * offers to open closed racks that cart entries need.
 */
#include "timed/timedstartwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/numberparser.h"
#include "common/pstring.h"
#include "player/outputdevicemenu.h"
#include "player/playbackclock.h"
#include "player/soundplayer.h"
#include "rack/editingconfirmation.h"
#include "timed/cartreferencetitle.h"
#include "timed/listboxcopypaste.h"
#include "transfer/cartslots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTime>
#include <algorithm>
#include <limits>

namespace {

constexpr int lateStartSeconds = 10; // the longest an entry may start after its time

// For example, 40000 becomes 32767; without the clamp, the cast to qint16 in SaveTimedList would
// store a different channel from the one in use.
qint64 channelOf(const QLineEdit* field)
{
    // Stored as Int16: a typed channel is kept within that range.
    return std::clamp<qint64>(NumberParser::toInteger(field->text()), std::numeric_limits<qint16>::min(),
                              std::numeric_limits<qint16>::max());
}

bool atItsEnd(const SoundPlayer& movie)
{
    // Dividing by TimeScale() brings the position to the unit of Duration(): 1200 at a scale of
    // 600 is 2.
    return movie.time() / movie.TimeScale() >= movie.Duration();
}

} // namespace

// Seconds since midnight, moved by the offset from the preferences: 01:02:03 with an offset of 0
// gives 3723.
qint64 TimedStartWindow::TimeOfDay()
{
    const QTime now = app().playbackClock().currentDateTime().time();
    return now.hour() * 3600 + now.minute() * 60 + now.second() + app().preferences().timeOffset;
}

void TimedStartWindow::ScheduleTimer_Action()
{
    const qint64 now = TimeOfDay();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TimedEntry& entry = entries[i];
        // With now at 36005, start times from 35995 to 36005 are due, so a late tick still fires
        // an entry, while one missed by more than ten seconds stays silent. hasPlayed keeps later
        // ticks in that span from firing it again.
        const bool due = entry.startTime <= double(now) && entry.startTime >= double(now - lateStartSeconds)
                         && !entry.hasPlayed;
        if (due) {
            FireEntry(i);
            MarkPlayed(int(i));
        }
        if (entry.movie && atItsEnd(*entry.movie)) {
            entry.moviePlaying = false;
            entry.movie->Stop();
        }
    }
    // Files may overlap, so the flag falls only when no entry is sounding, not as soon as one of
    // them ends.
    if (std::none_of(entries.begin(), entries.end(), [](const TimedEntry& e) { return e.moviePlaying; }))
        playing = false;
}

void TimedStartWindow::FireEntry(std::size_t index)
{
    TimedEntry& entry = entries[index];
    if (CartReferenceTitle::isCartReference(entry.title)) {
        // A slot beyond the racks, or a rack without a window, plays nothing.
        const auto slot = CartReferenceTitle::slotOf(entry.title);
        if (CartClass* cart = slot ? app().cartSlots().At(slot->rack, slot->cart) : nullptr)
            cart->Play();
        return;
    }
    // Its time came before the loader reached it.
    if (entry.waiting)
        openWaitingPlayer(qint64(index));
    // The list's own channels count only together with its own device. With no device chosen, the
    // channels come from the preferences too, and leftCh and rightCh are ignored.
    if (!soundOutputDevice.isEmpty())
        app().SetOutputDevice(entry.movie.get(), soundOutputDevice, leftCh, rightCh);
    else
        app().SetOutputDevice(entry.movie.get(), app().preferences().soundOutputDevice, app().preferences().prefsLeftCh,
                              app().preferences().prefsRightCh);
    // Reaching the end only stops a player and keeps it, so an entry fired again after its
    // hasPlayed was cleared is rewound first.
    entry.movie->GoToBeginning();
    entry.movie->Play(PString::decode(entry.title), true, false);
    playing = true;
    entry.moviePlaying = true;
    app().SetSerialOutput(true);
}

void TimedStartWindow::MarkPlayed(int row)
{
    entries[std::size_t(row)].hasPlayed = true;
    EntryList->SetCell(row, 0, QStringLiteral("\u2022"));
}

void TimedStartWindow::SetSoundOutputDevices()
{
    OutputDeviceMenu::Fill(*PopupSoundOutputDevice, QStringLiteral("Default Sound Output Device"),
                           app().outputDevices(), soundOutputDevice);
}

void TimedStartWindow::PopupSoundOutputDevice_Change()
{
    soundOutputDevice = OutputDeviceMenu::Chosen(*PopupSoundOutputDevice);
    app().OutputNamesChanged();
}

void TimedStartWindow::EditLeftChannel_TextChange()
{
    leftCh = channelOf(EditLeftChannel);
}

void TimedStartWindow::EditRightChannel_TextChange()
{
    rightCh = channelOf(EditRightChannel);
}

void TimedStartWindow::CheckIfRackNeedsToBeOpened()
{
    const auto closedRack = [](const TimedEntry& entry) {
        const auto slot = CartReferenceTitle::slotOf(entry.title);
        return slot && !app().racks()[slot->rack];
    };
    if (std::none_of(entries.begin(), entries.end(), closedRack))
        return;
    EditingQuestion question;
    question.message = QStringLiteral(
        "Some sounds for this playlist are in a closed rack, do you want to open the rack?");
    question.explanation = QStringLiteral("If you don't open the rack, the sounds will not play. ");
    question.actionCaption = QStringLiteral("Open");
    question.caution = true;
    if (app().editingConfirmation().Ask(question) == EditingConfirmation::Answer::Action) {
        // The question is asked once for the whole list, but the test is repeated for each entry,
        // so a rack that several entries share is not opened again once racks() shows it.
        for (const TimedEntry& entry : entries)
            if (closedRack(entry))
                app().OpenRack(CartReferenceTitle::slotOf(entry.title)->rack);
    }
    CalcStats();
}
