#pragma once

#include <QString>

// The sound files, racks and preferences a user's earlier run would have left
// in a home folder, written by the program's own code. Each runs in a child
// with HOME set and an offscreen QApplication.
namespace Setup {

inline constexpr int Racks = 50;
inline constexpr int Carts = 75;
inline constexpr int Rate = 48000;
inline constexpr int ToneMs = 3000;
inline constexpr int LongToneMs = 15000;
inline constexpr int BedMs = 70000;
inline constexpr int BlipMs = 100;
inline constexpr int Blips = 20; // half WAV, half MP3
inline constexpr int MpegCarts = 3;

// Where the carts of the played home are.
inline constexpr int ImpulseRack = 0; // carts 0 to 2: impulses of distinct height
inline constexpr int MpegRack = 0; // carts 3 to 5: the same MP3 chirp
inline constexpr int FirstMpegCart = 3;
inline constexpr int FirstBlipCart = 6; // to 6 + Blips - 1
inline constexpr int BedCart = 26;
inline constexpr int LongRack = 1; // carts 0 to 15: tones of LongToneMs
inline constexpr int StallRack = Racks - 2;
inline constexpr int TriggerRack = Racks - 1;
inline constexpr int BeepCart = 11; // a short tone, for trials in quick succession
inline constexpr int HotKeyCart = 12; // the same tone, on the hot key below
inline constexpr const char* HotKey = "a";
inline constexpr int ClickCart = 0; // the same tone again, where a click finds it
inline constexpr int QuietBedCart = 13; // a long tone too quiet to pass for a start
inline constexpr int QuietBedMs = 300000;
inline constexpr int MixRack = 2; // carts 0 to MixCarts - 1: blips in several formats and rates
inline constexpr int MixCarts = 8;

// Where the carts of the operator's home are.
inline constexpr int ArchiveRack = 0; // 75 ten-minute files
inline constexpr int HourRack = 1; // cart 0: a one-hour file; the rest missing, as every other rack's
inline constexpr int ListEntries = 32767;
inline constexpr int ListFiles = 1000; // distinct files of one second
inline constexpr int StereoMs = 2000; // the stereo home's files

QString toneFile(const QString& home, int cart);
QString beepFile(const QString& home);
QString mpegFile(const QString& home);
QString playlistFile(const QString& home);
QString timedListFile(const QString& home);
QString filesListFile(const QString& home);

// Fifty racks of sound files, the remote port at `port`.
int writePlayedHome(int argc, char** argv, quint16 port);
// Racks whose files are missing, a rack of ten-minute files, a one-hour
// file, and a playlist and a timed playlist of the most entries they hold.
int writeOperatorHome(int argc, char** argv, quint16 port);
// Fifty racks as the played home's, each cart on a stereo file of StereoMs
// (cart c of every rack on the same file, as in the played home).
int writeStereoHome(int argc, char** argv, quint16 port);

} // namespace Setup
