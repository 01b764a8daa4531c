/*
 * Fills a home folder with generated sound files, then lets an App write fifty racks and the
 * preferences that point to them. Each of the three entry functions writes its sounds first and
 * calls writeRacks only if that succeeded, passing a callback that picks the file for a given rack
 * and cart. The layout of a home therefore lives in its callback and the header's constants. The
 * path helpers serve both the writers and the callbacks, which keeps the two in step.
 */
#include "setup.h"
#include "quietservices.h"

#include "../../tests/support/wavwriter.h"
#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianwriter.h"
#include "platform/os/filereference.h"
#include "playlist/playlistfile.h"
#include "rack/rackwindow.h"
#include "timed/timedplaylistfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace Setup {
namespace {

QString sounds(const QString& home)
{
    return home + QStringLiteral("/sounds");
}

QString impulseFile(const QString& home, int k)
{
    return sounds(home) + QStringLiteral("/impulse%1.wav").arg(k);
}

QString blipFile(const QString& home, int k)
{
    // Odd numbers are MP3, even ones WAV: blip0.wav, blip1.mp3. writePlayedSounds encodes by the
    // same parity, so the two must change together.
    return sounds(home) + QStringLiteral("/blip%1.%2").arg(k).arg(k % 2 ? QStringLiteral("mp3") : QStringLiteral("wav"));
}

QString quietBedFile(const QString& home)
{
    return sounds(home) + QStringLiteral("/quietbed.wav");
}

// Blips of the start mix: WAV, MP3, FLAC and Ogg, each at 48 and 44.1 kHz.
QString mixFile(const QString& home, int k)
{
    // The four types repeat over the eight carts while mixRate changes at the half, so each type
    // occurs at both rates: carts 1 and 5 are MP3 at 48 and 44.1 kHz.
    static const char* const types[] = {"wav", "mp3", "flac", "ogg"};
    return sounds(home) + QStringLiteral("/mix%1.%2").arg(k).arg(QLatin1String(types[k % 4]));
}

int mixRate(int k)
{
    return k < MixCarts / 2 ? Rate : 44100;
}

QString longFile(const QString& home, int k)
{
    return sounds(home) + QStringLiteral("/long%1.wav").arg(k);
}

QString bedFile(const QString& home)
{
    return sounds(home) + QStringLiteral("/bed.wav");
}

QString tenMinuteFile(const QString& home, int k)
{
    return sounds(home) + QStringLiteral("/ten%1.mp3").arg(k);
}

QString hourFile(const QString& home)
{
    return sounds(home) + QStringLiteral("/hour.wav");
}

QString missingFile(const QString& home, int rack, int cart)
{
    // Nothing here creates the "unplugged" folder, so these carts point at files that do not
    // exist.
    return home + QStringLiteral("/unplugged/r%1c%2.wav").arg(rack).arg(cart);
}

bool ffmpeg(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -y ffmpeg overwrites a file left at the target, where it would otherwise ask or give
    // up.
    tool.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
    // A tool that cannot be started fails here too, since waitForFinished then returns false. The
    // exit status is looked at before the code, which means nothing after a crash.
    return tool.waitForFinished(600000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool toMpeg(const QString& wav, const QString& mp3)
{
    return ffmpeg({QStringLiteral("-i"), wav, QStringLiteral("-b:a"), QStringLiteral("192k"), mp3});
}

// A rising chirp: any stretch of it lines up with the decoded file in one place only.
std::vector<float> chirp(int ms)
{
    const int frames = Rate / 1000 * ms;
    std::vector<float> samples(size_t(frames), 0.0f);
    const double from = 200.0;
    const double to = 4000.0;
    const double seconds = ms / 1000.0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        // The frequency is the derivative of the bracketed phase, from + (to - from) * t /
        // seconds. For 3000 ms that is 200 Hz at the start, 2100 Hz at 1.5 s and 4000 Hz at the
        // end.
        samples[size_t(i)] = float(
            0.3 * std::sin(2.0 * std::numbers::pi * (from * t + (to - from) * t * t / (2.0 * seconds))));
    }
    return samples;
}

bool writeMixBlips(const QString& home)
{
    bool written = true;
    for (int k = 0; k < MixCarts; ++k) {
        // The source has a name of its own because carts 0 and 4 are WAV themselves, and ffmpeg
        // must not read and write one file.
        const QString wav = sounds(home) + QStringLiteral("/mixsource%1.wav").arg(k);
        // The division is a whole-number one: 44100 / 1000 gives 44, so a blip at that rate has
        // 4400 frames, just under 100 ms.
        written &= WavWriter::write(wav, mixRate(k), 1,
                                    WavWriter::sine(mixRate(k), 1, mixRate(k) / 1000 * BlipMs, 700.0 + 30 * k, 0.1));
        written &= ffmpeg({QStringLiteral("-i"), wav, mixFile(home, k)});
    }
    return written;
}

bool writePlayedSounds(const QString& home)
{
    QDir().mkpath(sounds(home));
    // Results are gathered with &=, which still runs the right-hand side after a failure; one
    // failed file makes the total false but does not keep the others from being tried.
    bool written = true;
    for (int c = 0; c < Carts; ++c)
        written &= WavWriter::write(toneFile(home, c), Rate, 1,
                                    WavWriter::sine(Rate, 1, Rate / 1000 * ToneMs, 300.0 + 10 * c, 0.3));
    for (int k = 0; k < 3; ++k) {
        std::vector<float> samples(size_t(Rate / 5), 0.0f);
        // A single sample in 200 ms of silence, 0.1, 0.2 or 0.4 high for k = 0, 1, 2, so a
        // recording shows by height which cart was played.
        samples[0] = 0.1f * float(1 << k);
        written &= WavWriter::write(impulseFile(home, k), Rate, 1, samples);
    }
    written &= WavWriter::write(beepFile(home), Rate, 1, WavWriter::sine(Rate, 1, Rate * 3 / 10, 1000.0, 0.3));
    const QString chirpWav = sounds(home) + QStringLiteral("/chirp.wav");
    // The encode is skipped if the WAV could not be written.
    written &= WavWriter::write(chirpWav, Rate, 1, chirp(ToneMs)) && toMpeg(chirpWav, mpegFile(home));
    for (int k = 0; k < Blips; ++k) {
        const QString wav = sounds(home) + QStringLiteral("/blip%1.wav").arg(k);
        // For even k this WAV is the cart's file itself; for odd k it is only the source of the
        // MP3 and stays beside it.
        written &= WavWriter::write(wav, Rate, 1, WavWriter::sine(Rate, 1, Rate / 1000 * BlipMs, 500.0 + 20 * k, 0.1));
        if (k % 2)
            written &= toMpeg(wav, blipFile(home, k));
    }
    for (int k = 0; k < 16; ++k)
        written &= WavWriter::write(longFile(home, k), Rate, 1,
                                    WavWriter::sine(Rate, 1, Rate / 1000 * LongToneMs, 200.0 + 25 * k, 0.05));
    written &= WavWriter::write(bedFile(home), Rate, 1, WavWriter::sine(Rate, 1, Rate / 1000 * BedMs, 220.0, 0.2));
    // A peak of 0.02 lies above the 0.01 at which the bed counts as heard, yet far below the 0.3
    // of the tones and beeps started over it.
    written &= WavWriter::write(quietBedFile(home), Rate, 1, WavWriter::sine(Rate, 1, Rate / 1000 * QuietBedMs, 220.0, 0.02));
    return written && writeMixBlips(home);
}

// One ten-minute file under 75 names: the archive stores each as its own
// file, and one encode is enough.
bool writeOperatorSounds(const QString& home)
{
    QDir().mkpath(sounds(home));
    // Every entry of both lists points to this file, so the operator's home needs it though none
    // of its carts do.
    bool written = WavWriter::write(beepFile(home), Rate, 1, WavWriter::sine(Rate, 1, Rate * 3 / 10, 1000.0, 0.3));
    written &= ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:duration=600:sample_rate=44100"), QStringLiteral("-ac"),
                       QStringLiteral("1"), QStringLiteral("-b:a"), QStringLiteral("128k"), tenMinuteFile(home, 0)});
    // A link saves space, and a copy stands in where linking fails. Neither replaces an existing
    // file, so the names must still be free in this home.
    for (int k = 1; k < Carts; ++k)
        written &= QFile::link(tenMinuteFile(home, 0), tenMinuteFile(home, k))
                   || QFile::copy(tenMinuteFile(home, 0), tenMinuteFile(home, k));
    written &= ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=330:duration=3600:sample_rate=44100"), QStringLiteral("-ac"),
                       QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), hourFile(home)});
    return written;
}

// Every entry of both lists names the same short file.
bool writeLists(const QString& home)
{
    PlaylistFileData playlist;
    for (int k = 0; k < ListEntries; ++k)
        playlist.entries.append({QByteArray("e") + QByteArray::number(k), beepFile(home), 0.0, 0.0});
    QFile list(playlistFile(home));
    // PlaylistFile::write turns the list into bytes; a file that does not open, or a write that
    // returns 0 or -1, makes the result false.
    bool written = list.open(QIODevice::WriteOnly) && list.write(PlaylistFile::write(playlist)) > 0;
    list.close();

    TimedPlaylistFile::Contents timed;
    // Entry k gets 2k as its middle value, so the values rise evenly without duplicates, from 0 to
    // 65532 for the last entry.
    for (int k = 0; k < ListEntries; ++k)
        timed.entries.append({QByteArray("t") + QByteArray::number(k), double(k) * 2.0, beepFile(home)});
    timed.trailer = TimedPlaylistFile::Trailer{};
    QFile timedList(timedListFile(home));
    written &= timedList.open(QIODevice::WriteOnly);
    BigEndianWriter stream(&timedList);
    TimedPlaylistFile::write(stream, timed, &FileReference::write);
    // The writer reports nothing back at this point, so a failed write is read from the file's
    // error state.
    return written && timedList.error() == QFileDevice::NoError;
}

// A thousand entries, each its own file: a tone of its own pitch.
bool writeFilesList(const QString& home)
{
    PlaylistFileData playlist;
    bool written = true;
    for (int k = 0; k < ListFiles; ++k) {
        const QString file = sounds(home) + QStringLiteral("/entry%1.wav").arg(k);
        // Each file lasts one second; the pitches run from 200 Hz to 1199 Hz in steps of one.
        written &= WavWriter::write(file, Rate, 1, WavWriter::sine(Rate, 1, Rate, 200.0 + k, 0.2));
        playlist.entries.append({QByteArray("f") + QByteArray::number(k), file, 0.0, 0.0});
    }
    QFile list(filesListFile(home));
    // The list is written only if all the sounds it names were.
    return written && list.open(QIODevice::WriteOnly) && list.write(PlaylistFile::write(playlist)) > 0;
}

QString stereoFile(const QString& home, int cart)
{
    return sounds(home) + QStringLiteral("/stereo%1.wav").arg(cart);
}

// The two sides apart, so that nothing is stored once for both.
bool writeStereoSounds(const QString& home)
{
    QDir().mkpath(sounds(home));
    bool written = true;
    for (int c = 0; c < Carts; ++c) {
        std::vector<float> samples = WavWriter::sine(Rate, 2, Rate / 1000 * StereoMs, 300.0 + 10 * c, 0.3);
        // Samples of the two channels alternate, so the odd indexes are the second channel;
        // halving them gives peaks of 0.3 and 0.15.
        for (size_t i = 1; i < samples.size(); i += 2)
            samples[i] *= 0.5f;
        written &= WavWriter::write(stereoFile(home, c), Rate, 2, samples);
    }
    return written;
}

using CartFile = std::function<QString(int rack, int cart)>;

// The racks the program's own code writes, each opening at the next start.
void writeRacks(quint16 port, const CartFile& fileOf, const std::function<void(CartClass&, int, int)>& adjust)
{
    // Both are declared before the App that is given their addresses, so they are destroyed after
    // it.
    SilentMessages messages;
    NoKeys keys;
    App velmora(&messages, &keys);
    velmora.SetWorkingFolders();
    velmora.CheckForRacksFolder();
    velmora.CheckForBackupRacksFolder();
    velmora.ReadPrefs();
    velmora.setNumRacks(Racks);
    for (int r = 0; r < Racks; ++r) {
        // The rack has to be open before its window is taken from racks(), as the pointer is used
        // at once.
        velmora.OpenRack(r);
        RackWindow* rack = velmora.racks()[r];
        for (int c = 0; c < Carts; ++c) {
            rack->cart(c)->file = fileOf(r, c);
            rack->cart(c)->title = QStringLiteral("r%1c%2").arg(r).arg(c);
            // Runs after file and title are set and before the save, so a callback can override
            // either and its change reaches the rack file.
            adjust(*rack->cart(c), r, c);
        }
        rack->FileSaveRack();
        velmora.setRackOpensAtStart(r, true);
    }
    // The port is set before WritePrefs, which comes after all the settings made above so that
    // none is changed once the preferences are written.
    velmora.setPreference(&Preferences::prefsRemotePortNumber, port);
    velmora.WritePrefs();
    // The windows are deleted while the App still exists, and each slot is cleared so that it
    // keeps no pointer to a deleted rack. An empty slot does no harm, as deleting null does
    // nothing.
    for (int i = 0; i < velmora.racks().size(); ++i) {
        delete velmora.racks()[i];
        velmora.setRack(i, nullptr);
    }
}

} // namespace

QString toneFile(const QString& home, int cart)
{
    return sounds(home) + QStringLiteral("/s%1.wav").arg(cart);
}

QString beepFile(const QString& home)
{
    return sounds(home) + QStringLiteral("/beep.wav");
}

QString mpegFile(const QString& home)
{
    return sounds(home) + QStringLiteral("/chirp.mp3");
}

QString playlistFile(const QString& home)
{
    return home + QStringLiteral("/long.playlist");
}

QString timedListFile(const QString& home)
{
    return home + QStringLiteral("/long.timed");
}

QString filesListFile(const QString& home)
{
    return home + QStringLiteral("/files.playlist");
}

int writePlayedHome(int argc, char** argv, quint16 port)
{
    QApplication application(argc, argv);
    const QString home = QDir::homePath();
    if (!writePlayedSounds(home)) {
        std::fprintf(stderr, "the sound files could not be made\n");
        return 1;
    }
    // The first test that fits decides, and a cart that none claims gets the tone of its own
    // number, the same file in every such rack. Rack 0 is divided without overlap: 0 to 2
    // impulses, 3 to 5 the MP3, 6 to 25 blips, 26 the bed, and tones from 27 on. A new special
    // cart must keep clear of these ranges.
    const CartFile fileOf = [&home](int r, int c) {
        if (r == ImpulseRack && c < 3)
            return impulseFile(home, c);
        if (r == MpegRack && c >= FirstMpegCart && c < FirstMpegCart + MpegCarts)
            return mpegFile(home);
        // Cart 6 is blip 0 and cart 25 is blip 19.
        if (r == 0 && c >= FirstBlipCart && c < FirstBlipCart + Blips)
            return blipFile(home, c - FirstBlipCart);
        if (r == 0 && c == BedCart)
            return bedFile(home);
        if (r == LongRack && c < 16)
            return longFile(home, c);
        if (r == TriggerRack && (c == BeepCart || c == HotKeyCart || c == ClickCart))
            return beepFile(home);
        if (r == TriggerRack && c == QuietBedCart)
            return quietBedFile(home);
        if (r == MixRack && c < MixCarts)
            return mixFile(home, c);
        return toneFile(home, c);
    };
    // One cart alone gets the hot key, so pressing it starts a single known sound.
    writeRacks(port, fileOf, [](CartClass& cart, int r, int c) {
        if (r == TriggerRack && c == HotKeyCart)
            cart.hotkey = QString::fromLatin1(HotKey);
    });
    return 0;
}

int writeOperatorHome(int argc, char** argv, quint16 port)
{
    QApplication application(argc, argv);
    const QString home = QDir::homePath();
    // The tests stop at the first failure, so the lists are not begun without the sounds.
    if (!writeOperatorSounds(home) || !writeLists(home) || !writeFilesList(home)) {
        std::fprintf(stderr, "the operator's files could not be made\n");
        return 1;
    }
    // Rack 0 is filled with the ten-minute files and rack 1 has the hour file on cart 0.
    // Everything else is missing under a path of its own: rack 7, cart 3 looks for
    // unplugged/r7c3.wav.
    const CartFile fileOf = [&home](int r, int c) {
        if (r == ArchiveRack)
            return tenMinuteFile(home, c);
        if (r == HourRack && c == 0)
            return hourFile(home);
        return missingFile(home, r, c);
    };
    writeRacks(port, fileOf, [](CartClass&, int, int) {});
    return 0;
}

int writeStereoHome(int argc, char** argv, quint16 port)
{
    QApplication application(argc, argv);
    const QString home = QDir::homePath();
    if (!writeStereoSounds(home)) {
        std::fprintf(stderr, "the stereo files could not be made\n");
        return 1;
    }
    // The rack number is ignored, so 75 files serve all 3750 carts.
    writeRacks(
        port, [&home](int, int c) { return stereoFile(home, c); }, [](CartClass&, int, int) {});
    return 0;
}

} // namespace Setup
