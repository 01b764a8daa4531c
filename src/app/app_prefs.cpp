/*
 * Reads and writes the preferences file as a fixed sequence of big-endian fields. The template
 * exchangePrefsFields names the fields once, and PrefsFieldReader or PrefsFieldWriter gives each
 * call its direction, so reading and writing keep the same order. ReadPrefs falls back to start-up
 * defaults when the file can't be opened or is cut short. It also sets prefsUnreadable_ where the
 * old file should be kept, and WritePrefs then moves on only once KeepUnreadablePrefs has dealt
 * with that file.
 */
#include "app/app.h"

#include "app/lockpassword.h"
#include "common/atomicfile.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/pstring.h"
#include "platform/os/filereference.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"
#include "player/playbackclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QString prefsFileName = QStringLiteral("VelmoraPrefs");
// Stored as a whole 32-bit number: 4592 reads as true, anything else as false, and false is
// written as 0.
constexpr qint32 noUpdateCheckMarker = 4592;
constexpr int headBytes = 100 * 4;
constexpr int reservedCounterBytes = 4;
constexpr int tailBytes = 1000 * 4;
// Part of the file's layout: another count would shift the fields that follow the rack flags and
// misread existing files.
constexpr int storedRacks = 50;
constexpr qint64 cartOptionsFallback = 35;

// The MIDI triggers of the two 12-field groups: notes first, then channels.
constexpr std::array<std::pair<qint64 Preferences::*, qint64 Preferences::*>, 12> midiTriggers = {{
    {&Preferences::midiNotePause, &Preferences::midiNotePauseCh},
    {&Preferences::midiNoteFade, &Preferences::midiNoteFadeCh},
    {&Preferences::midiNoteMaxVolumes, &Preferences::midiNoteMaxVolumesCh},
    {&Preferences::midiNoteMute, &Preferences::midiNoteMuteCh},
    {&Preferences::midiNoteTalk, &Preferences::midiNoteTalkCh},
    {&Preferences::midiNoteResetDisabled, &Preferences::midiNoteResetDisabledCh},
    {&Preferences::midiNoteResetPlayed, &Preferences::midiNoteResetPlayedCh},
    {&Preferences::midiNoteClearPlayTimes, &Preferences::midiNoteClearPlayTimesCh},
    {&Preferences::midiNoteNextRack, &Preferences::midiNoteNextRackCh},
    {&Preferences::midiNotePreviousRack, &Preferences::midiNotePreviousRackCh},
    {&Preferences::midiNoteCartVolume, &Preferences::midiNoteCartVolumeCh},
    {&Preferences::midiNoteRackVolume, &Preferences::midiNoteRackVolumeCh},
}};

// A password found as typed (a file from an older writer) is hashed at once,
// so it is never written back in the clear.
QString storedPasswordForm(const App& a, const QString& text)
{
    // Text already in stored form passes unchanged, so running this on both reading and writing
    // never hashes a hash. Empty text stays empty.
    if (text.isEmpty() || LockPassword::isStoredForm(text))
        return text;
    return LockPassword::hash(text, a.lockPasswordIterations());
}

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString localPrefsPath()
{
    return QDir(App::ApplicationFolder()).filePath(prefsFileName);
}

void applyMissingFileDefaults(Preferences& p)
{
    // Only these fields are set; the others keep the values they already have in `p`. The menu
    // order counts racks from 1, so position 0 gets rack 1, and rack 1 alone is set to open.
    p.prefsCartOptionsYpos = 75;
    p.prefsCartOptionsXpos = 35;
    for (int i = 0; i < storedRacks; ++i) {
        p.rackAutoOpen[i] = false;
        p.rackMenuOrder[i] = i + 1;
    }
    p.rackAutoOpen[0] = true;
}

// Reads each field into the property it names.
class PrefsFieldReader {
public:
    PrefsFieldReader(const App& a, Preferences& p, BigEndianReader& in) : app_(a), prefs_(p), in_(in)
    {
        // The writer pairs texts with these entries by position, so entries left from an earlier
        // read would put each text beside the wrong bytes.
        prefs_.textsAsRead.clear();
    }

    void reserved(int bytes) { in_.skip(bytes); }
    void ignoredText() { in_.readPString(); }
    void flag(bool& value) { value = in_.readBool(); }
    void int16(qint64& value) { value = in_.readInt16(); }
    void int32(qint64& value) { value = in_.readInt32(); }
    void text(QString& value)
    {
        // The raw bytes are kept beside the decoded text, for the writer to pass to
        // PString::storedForm. Only text() adds an entry here and only text() uses one when
        // writing; passwords and ignored texts must stay out of the count on both sides.
        const QByteArray bytes = in_.readPString();
        prefs_.textsAsRead.append(bytes);
        value = PString::decode(bytes);
    }
    void password(QString& value) { value = storedPasswordForm(app_, PString::decode(in_.readPString())); }
    // The one file stored is the played-files log, made at its first line: a
    // log chosen and not yet written is kept.
    void file(QString& value) { value = FileReference::readAwaitingFile(in_, app_.ourSandboxFilesFolder()); }
    void marker(bool& value, qint32 markerValue) { value = in_.readInt32() == markerValue; }
    // The byte is read only to reach the next field; its value is dropped, and ReadPrefs sets the
    // property itself.
    void playerChoice(bool&) { in_.readBool(); }
    void version(bool& otherVersion)
    {
        otherVersion = false;
        // There is no early exit at the first difference: all three numbers must be consumed, or
        // the fields after them would be read from the wrong place.
        for (int own : {App::versionMajor, App::versionMinor, App::versionBug}) {
            if (in_.readInt32() != own)
                otherVersion = true;
        }
    }
    // Checks of what was read wait for the end: a file cut short gets the
    // defaults instead, and its user hears of it once, not once per check.
    void onRead(std::function<void()> step) { checks_.push_back(std::move(step)); }
    void finish()
    {
        if (!in_.failed())
            for (const auto& check : checks_)
                check();
    }

private:
    const App& app_;
    Preferences& prefs_;
    BigEndianReader& in_;
    std::vector<std::function<void()>> checks_;
};

// Writes each property into its field; Integer properties keep their low bits.
class PrefsFieldWriter {
public:
    PrefsFieldWriter(App& a, const Preferences& p, BigEndianWriter& out) : app_(a), prefs_(p), out_(out) {}

    void reserved(int bytes) { out_.writeZeros(bytes); }
    void ignoredText() { out_.writePString({}); }
    // The parameters are non-const only because the shared field list must compile for the reader
    // too; the writer leaves the values alone.
    void flag(bool& value) { out_.writeBool(value); }
    // A value outside the field's range doesn't survive: 70000 is written as 4464 and reads back
    // as that.
    void int16(qint64& value) { out_.writeInt16(static_cast<qint16>(value)); }
    void int32(qint64& value) { out_.writeInt32(static_cast<qint32>(value)); }
    void text(QString& value)
    {
        // The nth text written meets the bytes of the nth text read. Where nothing was read,
        // value() supplies an empty entry instead of failing.
        out_.writePString(PString::storedForm(value, prefs_.textsAsRead.value(textsWritten_++)));
    }
    void password(QString& value) { out_.writePString(PString::encode(storedPasswordForm(app_, value))); }
    void file(QString& value) { app_.WriteAlias(value, out_); }
    void marker(bool& value, qint32 markerValue) { out_.writeInt32(value ? markerValue : 0); }
    // The file holds the opposite of the property: true is written as false.
    void playerChoice(bool& useQuickTime) { out_.writeBool(!useQuickTime); }
    void version(bool&)
    {
        for (int own : {App::versionMajor, App::versionMinor, App::versionBug})
            out_.writeInt32(own);
    }
    // Checks belong to reading; when writing, the step is accepted and dropped.
    template <typename Step> void onRead(Step) {}

private:
    App& app_;
    const Preferences& prefs_;
    BigEndianWriter& out_;
    int textsWritten_ = 0;
};

// The file's fields, in their order, for both directions.
template <typename Fields> void exchangePrefsFields(Preferences& a, bool& otherVersion, Fields& f)
{
    // The file carries no field names or lengths to steer by, so position alone gives a field its
    // meaning. Adding, removing, moving or resizing a call here changes how files already written
    // are read.
    f.reserved(headBytes);
    f.ignoredText();
    f.ignoredText();
    f.flag(a.prefsCartStartAbortsOthers);
    f.flag(a.prefsClickPausesPlayback);
    f.flag(a.prefsFadeoutCartRatherThanStopping);
    f.flag(a.prefsSpaceSkipsToNextCart);
    for (int i = 0; i < storedRacks; ++i)
        f.flag(a.rackAutoOpen[i]);
    f.flag(a.prefsTurnCartGreen);
    f.flag(a.prefsFlashCartNearEnd);
    f.int16(a.prefsFlashTime);
    f.int32(a.timeOffset);
    f.marker(a.noUpdateCheck, noUpdateCheckMarker);
    f.int32(a.lastUpdateCheckVersion);
    f.text(a.soundOutputDevice);
    f.flag(a.prefsArrowsDontPlay);
    f.flag(a.prefsIRRemote);
    f.flag(a.prefsSpaceAbortsPlayback);
    f.flag(a.prefsPlayCartsContinuously);
    f.int32(a.prefsCartOptionsXpos);
    f.int32(a.prefsCartOptionsYpos);
    // The check runs later, from finish(), so `a` must still exist then. A position of 0 or less
    // becomes 35, while 1 and above stay as stored.
    f.onRead([&a] {
        for (qint64* position : {&a.prefsCartOptionsXpos, &a.prefsCartOptionsYpos}) {
            if (*position < 1)
                *position = cartOptionsFallback;
        }
    });
    f.flag(a.prefsClickRepeats);
    f.flag(a.prefsLogFilesPlayed);
    f.version(otherVersion);
    f.file(a.prefsLogFile);
    f.flag(a.prefsLoadToRAM);
    f.int32(a.prefsRemotePortNumber);
    f.text(a.ourSerialPort);
    f.flag(a.prefsDisallowChanges);
    f.flag(a.prefsCartShowPlaylist);
    f.flag(a.prefsMIDI);
    f.int16(a.midiNoteAbort);
    f.int16(a.prefsLeftCh);
    f.int16(a.prefsRightCh);
    f.flag(a.prefsQueueCartPlayback);
    f.flag(a.prefsRandomlyPlayHotkeyFiles);
    f.flag(a.prefsCopyFilesToOurSpecialFolder);
    f.flag(a.prefsZeroPlayedDuration);
    f.text(a.prefsMidiDeviceName);
    f.password(a.prefsLockPwd);
    f.flag(a.prefsTrackTimesPlayed);
    f.flag(a.prefsMarkPlayedCarts);
    f.flag(a.prefsDisablePlayedCarts);
    // Skipped on reading and written as zeros; the four bytes keep the later fields in place.
    f.reserved(reservedCounterBytes);
    f.flag(a.prefsDropDtrOnPause);
    f.flag(a.prefsReloadSoundFilesOnPlay);
    // All twelve notes come first and then all twelve channels, so a new pair in the table would
    // move the channels and everything behind them.
    for (const auto& trigger : midiTriggers)
        f.int16(a.*trigger.first);
    for (const auto& trigger : midiTriggers)
        f.int16(a.*trigger.second);
    f.flag(a.prefsUseSerialPort);
    f.int16(a.midiNoteAbortCh);
    f.flag(a.prefsAdjustCartFontSize);
    f.flag(a.prefsCartColorByState);
    f.playerChoice(a.prefsAlternatePlayer);
    f.flag(a.prefsBackupRacks);
    // These are rack numbers from 1, not slots; ReadPrefs has them checked after a complete read.
    for (int i = 0; i < storedRacks; ++i)
        f.int16(a.rackMenuOrder[i]);
    f.flag(a.prefsFadeInCart);
    f.int16(a.midiNotePlayNext);
    f.int16(a.midiNotePlayNextCh);
}

} // namespace

void App::setPreferences(const Preferences& preferences)
{
    preferences_ = preferences;
    emit preferencesChanged();
}

void App::setRackOpensAtStart(int rackIndex, bool opens)
{
    // The index isn't checked here, so the caller must pass a valid slot.
    preferences_.rackAutoOpen[rackIndex] = opens;
    emit preferencesChanged();
}

void App::setRackAtMenuPosition(int menuPosition, qint64 rackNumber)
{
    preferences_.rackMenuOrder[menuPosition] = rackNumber;
    emit preferencesChanged();
}

QString App::PrefsFilePath() const
{
    // The answer depends on localPrefs_, which ReadPrefs sets; before that call it may name the
    // other place. An empty result means the system gave no configuration folder.
    if (localPrefs_)
        return localPrefsPath();
    const QString folder = preferencesFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(prefsFileName);
}

void App::ReadPrefs()
{
    // Any key held down during start-up asks for the defaults, and the file is then not even
    // opened.
    const bool useDefaults = keyboard().isAKeyDown();
    if (useDefaults)
        messages().Show(QStringLiteral("Using Default Preferences"));
    // This must come before PrefsFilePath, which uses the flag to choose between the program's
    // folder and the user's.
    localPrefs_ = QFileInfo::exists(localPrefsPath());
    // A file that can't be opened (a folder, a FIFO, no permission, no
    // descriptor left) is no file: start-up goes on with the defaults. A
    // plain file that is there all the same is kept before they replace it.
    const QString path = PrefsFilePath();
    QFile file(path);
    int error = 0;
    if (useDefaults || !PlainFiles::openForReading(file, &error)) {
        // Defaults asked for with a key leave the flag false, so the next save replaces the
        // existing file without keeping a copy. A missing file leaves it false too, since there is
        // nothing to keep.
        prefsUnreadable_ = !useDefaults && error != 0 && PlainFiles::isRegular(path);
        applyMissingFileDefaults(preferences_);
        emit preferencesChanged();
        return;
    }
    BigEndianReader in(&file);
    // The fields go into a copy, so preferences_ keeps its old values until reading and its checks
    // are over.
    Preferences read = preferences_;
    PrefsFieldReader fields(*this, read, in);
    exchangePrefsFields(read, firstTimeNewVersion_, fields);
    fields.finish();
    read.prefsAlternatePlayer = true;
    preferences_ = read;
    if (!in.failed()) {
        // This works on preferences_ itself, so it has to follow the assignment above, and it runs
        // before the signal so that listeners see the checked order.
        SanityCheckRackMenuOrder();
        emit preferencesChanged();
        return;
    }
    // Cut short, the file says nothing reliable about the version or the
    // racks to open: the defaults of a first start stand instead.
    prefsUnreadable_ = true;
    // Left true, it would make OpenRacksOfTheLastRun announce a different version and open no
    // racks, on the word of a damaged file.
    firstTimeNewVersion_ = false;
    applyMissingFileDefaults(preferences_);
    emit preferencesChanged();
    messages().Show(QStringLiteral("The preferences file \"") + QDir::toNativeSeparators(path)
                    + QStringLiteral("\" could not be read completely. The default settings are used for what "
                                     "it lacks; the file will be kept as \"")
                    + prefsFileName + QStringLiteral("-unreadable-...\" before the preferences are saved."));
}

bool App::KeepUnreadablePrefs(const QString& path)
{
    // True tells WritePrefs that it may go on, false that it must stop because the original would
    // be lost. With no file at the path there is nothing to keep.
    if (!prefsUnreadable_ || !QFileInfo::exists(path))
        return true;
    QString failure;
    AtomicFile::keepUnreadable(path, QFileInfo(path).absolutePath(), playbackClock().currentDateTime(), failure);
    if (!failure.isEmpty()) {
        messages().Show(QStringLiteral("Failed to create the preferences file. ") + QDir::toNativeSeparators(path)
                        + QStringLiteral(": its unreadable original could not be kept (") + failure + QStringLiteral(")"));
        return false;
    }
    // Cleared only after success: a failed attempt leaves it set, so the next save tries again to
    // keep the original.
    prefsUnreadable_ = false;
    return true;
}

void App::WritePrefs()
{
    // Preferences beside the program need no user folder, so its absence stops only the other
    // case. mkpath also succeeds when the folder already exists.
    if (!localPrefs_ && (preferencesFolder().isEmpty() || !QDir().mkpath(preferencesFolder()))) {
        messages().Show(
            QStringLiteral("The user preferences folder for your account doesn't exist and could not be created."));
        return;
    }
    const QString path = PrefsFilePath();
    if (!KeepUnreadablePrefs(path))
        return;
    const QString failure = AtomicFile::saveBinary(path, [this](BigEndianWriter& out) {
        // The shared field list takes its preferences and version flag by non-const reference, so
        // it gets a copy and a throwaway flag. The version written comes from the program's own
        // constants.
        Preferences stored = preferences_;
        bool unusedVersion = false;
        PrefsFieldWriter fields(*this, stored, out);
        exchangePrefsFields(stored, unusedVersion, fields);
        // Zeros follow the last field; the reader stops before them, so a file that ends right
        // after its last field still reads as complete.
        out.writeZeros(tailBytes);
    });
    if (!failure.isEmpty())
        messages().Show(QStringLiteral("Failed to create the preferences file. ") + QDir::toNativeSeparators(path)
                        + QStringLiteral(": ") + failure);
}
