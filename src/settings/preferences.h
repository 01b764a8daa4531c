#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The rack slots 0 to 50: racks use 0 to 49, slot 50 stays empty.
inline constexpr int rackSlotCount = 51;

// Every setting the preferences file stores, as one value: read and written
// whole, handed out whole, and handed back whole by whoever edits it.
struct Preferences {
    // Behaviour.
    bool prefsSpaceSkipsToNextCart = false;
    bool prefsSpaceAbortsPlayback = false;
    bool prefsArrowsDontPlay = false;
    bool prefsCartStartAbortsOthers = false;
    bool prefsClickPausesPlayback = false;
    bool prefsClickRepeats = false;
    bool prefsFadeoutCartRatherThanStopping = false;
    bool prefsFadeInCart = false;
    bool prefsPlayCartsContinuously = false;
    bool prefsQueueCartPlayback = false;
    bool prefsRandomlyPlayHotkeyFiles = false;
    bool prefsFlashCartNearEnd = false;
    qint64 prefsFlashTime = 0; // seconds before the end at which flashing starts
    bool prefsTurnCartGreen = false;
    bool prefsCartColorByState = false;
    bool prefsAdjustCartFontSize = false;
    bool prefsMarkPlayedCarts = false;
    bool prefsDisablePlayedCarts = false;
    bool prefsTrackTimesPlayed = false;
    bool prefsZeroPlayedDuration = false;
    bool prefsCartShowPlaylist = false;
    bool prefsLoadToRAM = false;
    bool prefsReloadSoundFilesOnPlay = false;
    bool prefsCopyFilesToOurSpecialFolder = false;
    bool prefsBackupRacks = false;
    bool prefsLogFilesPlayed = false;
    QString prefsLogFile;
    qint64 timeOffset = 0; // seconds added to the time of day wherever it is shown
    bool noUpdateCheck = false;
    qint64 lastUpdateCheckVersion = 0;
    bool prefsIRRemote = false;
    bool prefsAlternatePlayer = false; // stored, changes nothing
    bool prefsDisallowChanges = false;
    QString prefsLockPwd; // the stored (hashed) form, never the typed password
    qint64 prefsCartOptionsXpos = 0;
    qint64 prefsCartOptionsYpos = 0;

    // MIDI. Keys are note or controller + 1000, -999 when unset; channels are
    // the shown channel - 1, below 0 for any channel.
    bool prefsMIDI = false;
    QString prefsMidiDeviceName;
    qint64 midiNoteAbort = 0, midiNoteAbortCh = 0;
    qint64 midiNotePause = 0, midiNotePauseCh = 0;
    qint64 midiNoteFade = 0, midiNoteFadeCh = 0;
    qint64 midiNoteMaxVolumes = 0, midiNoteMaxVolumesCh = 0;
    qint64 midiNoteMute = 0, midiNoteMuteCh = 0;
    qint64 midiNoteTalk = 0, midiNoteTalkCh = 0;
    qint64 midiNoteResetDisabled = 0, midiNoteResetDisabledCh = 0;
    qint64 midiNoteResetPlayed = 0, midiNoteResetPlayedCh = 0;
    qint64 midiNoteClearPlayTimes = 0, midiNoteClearPlayTimesCh = 0;
    qint64 midiNoteCartVolume = 0, midiNoteCartVolumeCh = 0;
    qint64 midiNotePlayNext = 0, midiNotePlayNextCh = 0;
    qint64 midiNoteNextRack = 0, midiNoteNextRackCh = 0;
    qint64 midiNotePreviousRack = 0, midiNotePreviousRackCh = 0;
    qint64 midiNoteRackVolume = 0, midiNoteRackVolumeCh = 0;

    // Output, serial tally and remote control.
    QString soundOutputDevice;
    qint64 prefsLeftCh = 0;
    qint64 prefsRightCh = 0;
    bool prefsUseSerialPort = false;
    QString ourSerialPort;
    bool prefsDropDtrOnPause = false;
    qint64 prefsRemotePortNumber = 0;

    // The racks: which open at start, and each menu position's rack number.
    QVector<bool> rackAutoOpen = QVector<bool>(rackSlotCount, false);
    QVector<qint64> rackMenuOrder = QVector<qint64>(rackSlotCount, 0);

    // The bytes each text field of the file was read as, in the file's order,
    // so that an unchanged text is written back unchanged.
    QVector<QByteArray> textsAsRead;
};
