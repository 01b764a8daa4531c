/*
 * Checks the PortMidi input against whatever devices the machine has. One test passes device and
 * stream numbers that do not exist and expects plain failures. The other opens the sequencer's
 * through port, has an external player send a one-note file into it and polls until the note
 * arrives; it is skipped where the sequencer, the player or the port is absent.
 */
#include "platform/midi/portmidiinput.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(PortMidiInput, NumbersOutsideTheDeviceListAndUnknownStreamsFailSafely)
{
    PortMidiInput input;
    const int count = input.countDevices();
    ASSERT_GE(count, 0);
    EXPECT_FALSE(input.deviceInfo(-1));
    // Device numbers run from 0, so count is the first one past the end, even when there are no
    // devices.
    EXPECT_FALSE(input.deviceInfo(count));
    const int defaultInput = input.defaultInputDevice();
    if (defaultInput >= 0) {
        EXPECT_TRUE(input.deviceInfo(defaultInput)->input);
    }

    // An unlikely start value makes it visible if a failed open writes to the stream number.
    int stream = -7;
    EXPECT_NE(input.openInput(count, 100, &stream), 0);
    EXPECT_NE(input.openInput(-1, 100, &stream), 0);
    EXPECT_EQ(stream, -7) << "a failed open names no stream";
    MidiInput::Event event;
    EXPECT_LT(input.poll(12345), 0);
    EXPECT_LT(input.read(12345, &event), 0);
    input.close(12345);
}

// Plays one note into the sequencer's through port and reads it back from
// the through port's input, where the machine has a sequencer.
TEST(PortMidiInput, ReadsANoteFromTheSequencerThroughPort)
{
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplaymidi"));
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq")) || player.isEmpty())
        GTEST_SKIP() << "no ALSA sequencer or no aplaymidi on this machine";
    PortMidiInput input;
    int through = -1;
    for (int device = 0; device < input.countDevices() && through < 0; ++device)
        if (const auto info = input.deviceInfo(device); info->input && info->name.contains(QStringLiteral("Through")))
            through = device;
    if (through < 0)
        GTEST_SKIP() << "the sequencer has no through port";
    int stream = -1;
    // The input is opened before the player runs, so that it is already listening when the note is
    // sent.
    ASSERT_EQ(input.openInput(through, 100, &stream), 0);

    QTemporaryDir folder;
    QFile song(folder.filePath(QStringLiteral("note.mid")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    // One track at 96 ticks a beat: note-on 60 velocity 100, its note-off, end of track.
    song.write(QByteArray::fromHex("4d546864000000060000000100604d54726b0000000c00903c6460803c0000ff2f00"));
    // Closing writes out buffered bytes before another process reads the file.
    song.close();
    ASSERT_EQ(QProcess::execute(player, {QStringLiteral("-p"), QStringLiteral("14:0"), song.fileName()}), 0);

    MidiInput::Event event;
    int read = 0;
    // The note may arrive a little after the player has ended: up to 100 rounds with 10 ms pauses
    // wait about a second for it.
    for (int round = 0; round < 100 && read != 1; ++round) {
        if (input.poll(stream) > 0)
            read = input.read(stream, &event);
        else
            QThread::msleep(10);
    }
    ASSERT_EQ(read, 1);
    // 0x90 is a note-on on the first channel; the note-off that follows is left unread.
    EXPECT_EQ(event.status, 0x90);
    EXPECT_EQ(event.data1, 60);
    EXPECT_EQ(event.data2, 100);
    input.close(stream);
    EXPECT_LT(input.poll(stream), 0);
}
