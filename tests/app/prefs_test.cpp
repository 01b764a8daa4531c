/*
 * Checks how the program saves and loads its preferences, both as exact bytes in the file and as
 * values seen after a simulated restart. The PrefsTest helpers drive ReadPrefs, setPreference and
 * WritePrefs in the order of a real run, while the tables of settings tie a member of Preferences
 * to its byte offset and stored form. Tests compare whole files, patch single fields, cut files
 * short or make reads and writes fail, then look at the settings, the messages shown and the files
 * left on disk. The last two tests work as a pair: one starts this test program again from another
 * folder, and the other runs inside that child.
 */
#include "app/lockpassword.h"
#include "support/apptest.h"
#include "support/openfilesusedup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString prefsName = QStringLiteral("VelmoraPrefs");

// A file that is missing or can't be opened gives the same empty result as an empty one, so a test
// that must tell them apart checks for the file itself as well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Works on a copy and swaps in as many bytes as the hex text describes, so the length stays the
// same while the patch lies inside the data. For example, "000011f0" at 464 replaces bytes 464 to
// 467.
QByteArray patched(QByteArray bytes, int offset, const char* hex)
{
    const QByteArray replacement = QByteArray::fromHex(hex);
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

// Rack numbers in this order count from 1, while indexes into the lists count from 0, so index 0
// holds rack 1 and index 49 holds rack 50.
QVector<qint64> defaultOrder()
{
    QVector<qint64> order;
    for (int i = 1; i <= 50; ++i)
        order << i;
    return order;
}

// Only the first 50 entries are compared. A shorter list comes back shorter and so differs from a
// 50-entry expectation.
QVector<qint64> storedOrder(const App& a)
{
    return a.preferences().rackMenuOrder.mid(0, 50);
}
QVector<bool> storedAutoOpen(const App& a)
{
    return a.preferences().rackAutoOpen.mid(0, 50);
}

// Offsets hold while the texts are empty and there is no log file.
struct FlagSetting {
    const char* name;
    // A pointer to member lets one loop set and read any flag in the table through
    // `preferences().*member`.
    bool Preferences::*member;
    // Counted from the start of the file. One text that isn't empty moves the fields behind it: a
    // six-letter password at 523 pushes the rack menu order from 588 to 594.
    int offset;
    const char* storedHex; // what the field holds when the flag is set
};

// prefsAlternatePlayer is not in this table because its byte is 01 while the flag is off, which
// breaks the pattern of zero for off. The tests check it separately.
const FlagSetting storedFlags[] = {
    {"prefsCartStartAbortsOthers", &Preferences::prefsCartStartAbortsOthers, 402, "01"},
    {"prefsClickPausesPlayback", &Preferences::prefsClickPausesPlayback, 403, "01"},
    {"prefsFadeoutCartRatherThanStopping", &Preferences::prefsFadeoutCartRatherThanStopping, 404, "01"},
    {"prefsSpaceSkipsToNextCart", &Preferences::prefsSpaceSkipsToNextCart, 405, "01"},
    {"prefsTurnCartGreen", &Preferences::prefsTurnCartGreen, 456, "01"},
    {"prefsFlashCartNearEnd", &Preferences::prefsFlashCartNearEnd, 457, "01"},
    {"noUpdateCheck", &Preferences::noUpdateCheck, 464, "000011f0"},
    {"prefsArrowsDontPlay", &Preferences::prefsArrowsDontPlay, 473, "01"},
    {"prefsIRRemote", &Preferences::prefsIRRemote, 474, "01"},
    {"prefsSpaceAbortsPlayback", &Preferences::prefsSpaceAbortsPlayback, 475, "01"},
    {"prefsPlayCartsContinuously", &Preferences::prefsPlayCartsContinuously, 476, "01"},
    {"prefsClickRepeats", &Preferences::prefsClickRepeats, 485, "01"},
    {"prefsLogFilesPlayed", &Preferences::prefsLogFilesPlayed, 486, "01"},
    {"prefsLoadToRAM", &Preferences::prefsLoadToRAM, 503, "01"},
    {"prefsDisallowChanges", &Preferences::prefsDisallowChanges, 509, "01"},
    {"prefsCartShowPlaylist", &Preferences::prefsCartShowPlaylist, 510, "01"},
    {"prefsMIDI", &Preferences::prefsMIDI, 511, "01"},
    {"prefsQueueCartPlayback", &Preferences::prefsQueueCartPlayback, 518, "01"},
    {"prefsRandomlyPlayHotkeyFiles", &Preferences::prefsRandomlyPlayHotkeyFiles, 519, "01"},
    {"prefsCopyFilesToOurSpecialFolder", &Preferences::prefsCopyFilesToOurSpecialFolder, 520, "01"},
    {"prefsZeroPlayedDuration", &Preferences::prefsZeroPlayedDuration, 521, "01"},
    {"prefsTrackTimesPlayed", &Preferences::prefsTrackTimesPlayed, 524, "01"},
    {"prefsMarkPlayedCarts", &Preferences::prefsMarkPlayedCarts, 525, "01"},
    {"prefsDisablePlayedCarts", &Preferences::prefsDisablePlayedCarts, 526, "01"},
    {"prefsDropDtrOnPause", &Preferences::prefsDropDtrOnPause, 531, "01"},
    {"prefsReloadSoundFilesOnPlay", &Preferences::prefsReloadSoundFilesOnPlay, 532, "01"},
    {"prefsUseSerialPort", &Preferences::prefsUseSerialPort, 581, "01"},
    {"prefsAdjustCartFontSize", &Preferences::prefsAdjustCartFontSize, 584, "01"},
    {"prefsCartColorByState", &Preferences::prefsCartColorByState, 585, "01"},
    {"prefsBackupRacks", &Preferences::prefsBackupRacks, 587, "01"},
    {"prefsFadeInCart", &Preferences::prefsFadeInCart, 688, "01"},
};

// One integer preference with the value to store and the bytes that value must become. The value
// is 64 bits wide in memory, but its field in the file holds only two or four bytes.
struct NumberSetting {
    const char* name;
    qint64 Preferences::*member;
    qint64 value;
    int offset;
    // Big-endian two's complement, two digits per byte. The length also tells the test how wide
    // the field is: "fffff1f0" is -3600 in four bytes, "fc19" is -999 in two.
    const char* storedHex;
};

// Distinct values, so that two fields in each other's place show.
const NumberSetting storedNumbers[] = {
    {"prefsFlashTime", &Preferences::prefsFlashTime, 12, 458, "000c"},
    {"timeOffset", &Preferences::timeOffset, -3600, 460, "fffff1f0"},
    {"lastUpdateCheckVersion", &Preferences::lastUpdateCheckVersion, 5001, 468, "00001389"},
    {"prefsCartOptionsXpos", &Preferences::prefsCartOptionsXpos, 640, 477, "00000280"},
    {"prefsCartOptionsYpos", &Preferences::prefsCartOptionsYpos, 480, 481, "000001e0"},
    {"prefsRemotePortNumber", &Preferences::prefsRemotePortNumber, 7000, 504, "00001b58"},
    {"midiNoteAbort", &Preferences::midiNoteAbort, 1060, 512, "0424"},
    {"prefsLeftCh", &Preferences::prefsLeftCh, 3, 514, "0003"},
    {"prefsRightCh", &Preferences::prefsRightCh, 4, 516, "0004"},
    {"midiNotePause", &Preferences::midiNotePause, 1061, 533, "0425"},
    {"midiNoteFade", &Preferences::midiNoteFade, 1062, 535, "0426"},
    {"midiNoteMaxVolumes", &Preferences::midiNoteMaxVolumes, 1063, 537, "0427"},
    {"midiNoteMute", &Preferences::midiNoteMute, 1064, 539, "0428"},
    {"midiNoteTalk", &Preferences::midiNoteTalk, 1065, 541, "0429"},
    {"midiNoteResetDisabled", &Preferences::midiNoteResetDisabled, 1066, 543, "042a"},
    {"midiNoteResetPlayed", &Preferences::midiNoteResetPlayed, 1067, 545, "042b"},
    {"midiNoteClearPlayTimes", &Preferences::midiNoteClearPlayTimes, 1068, 547, "042c"},
    {"midiNoteNextRack", &Preferences::midiNoteNextRack, 1069, 549, "042d"},
    {"midiNotePreviousRack", &Preferences::midiNotePreviousRack, 1070, 551, "042e"},
    {"midiNoteCartVolume", &Preferences::midiNoteCartVolume, 1071, 553, "042f"},
    {"midiNoteRackVolume", &Preferences::midiNoteRackVolume, -999, 555, "fc19"},
    {"midiNotePauseCh", &Preferences::midiNotePauseCh, 1, 557, "0001"},
    {"midiNoteFadeCh", &Preferences::midiNoteFadeCh, 2, 559, "0002"},
    {"midiNoteMaxVolumesCh", &Preferences::midiNoteMaxVolumesCh, 5, 561, "0005"},
    {"midiNoteMuteCh", &Preferences::midiNoteMuteCh, 6, 563, "0006"},
    {"midiNoteTalkCh", &Preferences::midiNoteTalkCh, 7, 565, "0007"},
    {"midiNoteResetDisabledCh", &Preferences::midiNoteResetDisabledCh, 8, 567, "0008"},
    {"midiNoteResetPlayedCh", &Preferences::midiNoteResetPlayedCh, 9, 569, "0009"},
    {"midiNoteClearPlayTimesCh", &Preferences::midiNoteClearPlayTimesCh, 10, 571, "000a"},
    {"midiNoteNextRackCh", &Preferences::midiNoteNextRackCh, 11, 573, "000b"},
    {"midiNotePreviousRackCh", &Preferences::midiNotePreviousRackCh, 12, 575, "000c"},
    {"midiNoteCartVolumeCh", &Preferences::midiNoteCartVolumeCh, 13, 577, "000d"},
    {"midiNoteRackVolumeCh", &Preferences::midiNoteRackVolumeCh, -1, 579, "ffff"},
    {"midiNoteAbortCh", &Preferences::midiNoteAbortCh, 14, 582, "000e"},
    {"midiNotePlayNext", &Preferences::midiNotePlayNext, 1072, 689, "0430"},
    {"midiNotePlayNextCh", &Preferences::midiNotePlayNextCh, 15, 691, "000f"},
};

// Has no offset, unlike the other tables: a stored text changes the length of its field, so the
// fields behind it no longer have a fixed place. These values are checked by reading them back.
struct TextSetting {
    const char* name;
    QString Preferences::*member;
    QString value;
};

// Two of the values hold characters outside ASCII, so a length counted in characters instead of
// encoded bytes would show up as a damaged text or as shifted fields.
const TextSetting storedTexts[] = {
    {"soundOutputDevice", &Preferences::soundOutputDevice, QStringLiteral("Studio Desk \u00fc")},
    {"ourSerialPort", &Preferences::ourSerialPort, QStringLiteral("/dev/ttyUSB0")},
    {"prefsMidiDeviceName", &Preferences::prefsMidiDeviceName, QStringLiteral("Control \u266a 1")},
};

// Makes writes past `bytes` fail, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
        // crosses the limit returns an error instead, which is what the code under test has to
        // handle.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler does, so no write can meet the low limit while
        // the signal would again end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Each helper follows the order of a real run: restart, read, change, write. Reading comes before
// changing because ReadPrefs fills in the settings and would replace what was set earlier.
class PrefsTest : public AppTest {
protected:
    QString prefsPath() const { return configFolder() + QLatin1Char('/') + prefsName; }

    // A quit and a new start of the program.
    void quitAndRestart()
    {
        application->WritePrefs();
        restartApp();
        application->ReadPrefs();
    }

    // What the first quit writes, after `change` has been made to the defaults.
    QByteArray writtenAfter(const std::function<void(App&)>& change = {})
    {
        // The result starts from the defaults only if no preferences file exists yet. With one in
        // place this call loads it, which is why tests that call this in a loop first remove the
        // file and restart.
        application->ReadPrefs();
        if (change)
            change(*application);
        application->WritePrefs();
        return contents(prefsPath());
    }

    void startWith(const QByteArray& file)
    {
        writeFile(prefsPath(), file);
        restartApp();
        // Cleared after the restart and before the read, so that what is in the list afterwards
        // comes from reading this file.
        messages.shown.clear();
        application->ReadPrefs();
    }
};

// The file is 4693 bytes long and mostly zero. The fields that aren't zero are first checked one
// by one, which names the field that is wrong, and are then stamped onto an all-zero copy that
// must equal the whole file. That second comparison catches a stray byte anywhere else.
TEST_F(PrefsTest, FirstQuitWritesTheDefaultsInTheLayoutOfTheFile)
{
    const QByteArray bytes = writtenAfter();
    struct Field {
        const char* name;
        int offset;
        const char* hex;
    };
    // Numbers are big-endian: 00000023 is 35 and 0000004b is 75, the default x and y. The version
    // is three four-byte numbers, 5, 0 and 0, and the menu order is 50 two-byte numbers filling
    // 588 to 687.
    const Field nonZeroFields[] = {
        {"rack 1 opens at start", 406, "01"},
        {"cart options position x then y", 477, "000000230000004b"},
        {"version of the writer", 487, "000000050000000000000000"},
        {"player choice, inverse of prefsAlternatePlayer", 586, "01"},
        {"rack menu order", 588,
         "000100020003000400050006000700080009000a000b000c000d000e000f0010001100120013"
         "001400150016001700180019001a001b001c001d001e001f0020002100220023002400250026"
         "002700280029002a002b002c002d002e002f003000310032"},
    };
    // Stops the test on a wrong size, since the offsets below would then point at other fields.
    ASSERT_EQ(bytes.size(), 4693);
    QByteArray expected(4693, '\0');
    for (const Field& field : nonZeroFields) {
        const QByteArray value = QByteArray::fromHex(field.hex);
        EXPECT_EQ(bytes.mid(field.offset, value.size()).toHex(), value.toHex()) << field.name;
        expected.replace(field.offset, value.size(), value);
    }
    EXPECT_EQ(bytes, expected) << "every other byte is 0";
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The three defaults are the position 35, 75, rack 1 opening at the start, and the menu order 1 to
// 50. The flags stay off, and reading alone must not create a file, because only a quit writes
// one.
TEST_F(PrefsTest, WithoutAFileOnlyTheThreeDefaultsAreSetAndNothingIsWritten)
{
    application->ReadPrefs();
    EXPECT_FALSE(application->localPrefs());
    EXPECT_EQ(application->preferences().prefsCartOptionsXpos, 35);
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 75);
    QVector<bool> onlyRackOne(50, false);
    onlyRackOne[0] = true;
    EXPECT_EQ(storedAutoOpen(*application), onlyRackOne);
    EXPECT_EQ(storedOrder(*application), defaultOrder());
    for (const FlagSetting& flag : storedFlags)
        EXPECT_FALSE(application->preferences().*flag.member) << flag.name;
    EXPECT_FALSE(application->preferences().prefsAlternatePlayer);
    EXPECT_FALSE(application->firstTimeNewVersion());
    EXPECT_FALSE(QFile::exists(prefsPath()));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Sets one flag per pass and compares the whole file with the default file patched at that flag's
// offset. For prefsFadeInCart, only byte 688 may change from 00 to 01. A flag written to a second
// place, or to another flag's place, therefore fails here.
TEST_F(PrefsTest, EachFlagIsStoredInItsOwnFieldAndReadBackFromIt)
{
    const QByteArray defaults = writtenAfter();
    for (const FlagSetting& set : storedFlags) {
        // Without this, the restarted program would load the flag set in the previous pass, and
        // the file would differ from the defaults in two places.
        QFile::remove(prefsPath());
        restartApp();
        const QByteArray file = writtenAfter([&](App& a) { a.setPreference(set.member, true); });
        EXPECT_EQ(file.toHex().toStdString(), patched(defaults, set.offset, set.storedHex).toHex().toStdString()) << set.name;
        restartApp();
        application->ReadPrefs();
        // Looks at the whole table and not just the flag that was set, so a reader that takes a
        // neighbouring byte shows up as a second flag that is on.
        for (const FlagSetting& flag : storedFlags)
            EXPECT_EQ(application->preferences().*flag.member, flag.member == set.member)
                << flag.name << " after setting only " << set.name;
    }
}

// Sets the whole table in a single run, then checks the bytes of each field and, after a restart,
// the values read from them. A writer and a reader that were wrong in the same way would pass the
// second check but not the first.
TEST_F(PrefsTest, EachNumberIsStoredInItsOwnFieldAndReadBackFromIt)
{
    const QByteArray file = writtenAfter([](App& a) {
        for (const NumberSetting& number : storedNumbers)
            a.setPreference(number.member, number.value);
    });
    ASSERT_EQ(file.size(), 4693);
    for (const NumberSetting& number : storedNumbers) {
        // Two hex digits make one byte, so "000c" gives a width of 2 and "00000280" a width of 4.
        const int width = static_cast<int>(qstrlen(number.storedHex) / 2);
        EXPECT_EQ(file.mid(number.offset, width).toHex(), QByteArray(number.storedHex)) << number.name;
    }
    restartApp();
    application->ReadPrefs();
    for (const NumberSetting& number : storedNumbers)
        EXPECT_EQ(application->preferences().*number.member, number.value) << number.name;
}

TEST_F(PrefsTest, TextsListsAndTheLogFileSurviveARestart)
{
    const QString logFile = writeFile(home() + QStringLiteral("/played.log"), "x");
    // Position i gets rack 50 - i, so no position keeps its default: the first holds 50 and the
    // last holds 1.
    QVector<qint64> reversed;
    for (int i = 50; i >= 1; --i)
        reversed << i;
    const QByteArray file = writtenAfter([&](App& a) {
        for (const TextSetting& text : storedTexts)
            a.setPreference(text.member, text.value);
        for (int i = 0; i < 50; ++i) {
            // Turns on indexes 1, 4, 7 and so on. Index 0, the only one on by default, is turned
            // off, so the defaults can't pass for the stored list. The first six bytes are 00 01
            // 00 00 01 00.
            a.setRackOpensAtStart(i, i % 3 == 1);
            a.setRackAtMenuPosition(i, reversed[i]);
        }
        a.setPreference(&Preferences::prefsLogFile, logFile);
        a.setPreference(&Preferences::prefsLockPwd,
                        LockPassword::hash(QStringLiteral("open sesame"), a.lockPasswordIterations()));
    });
    EXPECT_EQ(file.mid(406, 6).toHex(), "000100000100") << "rack flags";
    // The length byte 0e is 14, counted in bytes: the text has 13 characters, but its last one
    // takes two bytes in UTF-8. The four zeros behind it are flags that now start at 487 instead
    // of 473.
    EXPECT_EQ(file.mid(472, 19).toHex(), "0e53747564696f204465736b20c3bc00000000")
        << "output device as UTF-8 after its length, then the next flags";
    // Taken before the restart, so that the list read from the file is compared with what the
    // first run held.
    const QVector<bool> autoOpen = storedAutoOpen(*application);

    restartApp();
    application->ReadPrefs();
    for (const TextSetting& text : storedTexts)
        EXPECT_EQ(application->preferences().*text.member, text.value) << text.name;
    EXPECT_EQ(storedAutoOpen(*application), autoOpen);
    EXPECT_EQ(storedOrder(*application), reversed);
    EXPECT_EQ(application->preferences().prefsLogFile, logFile);
    EXPECT_TRUE(LockPassword::verify(QStringLiteral("open sesame"), application->preferences().prefsLockPwd));
    EXPECT_FALSE(application->firstTimeNewVersion());
    // On after a start that read a file, whereas a start without a file leaves it off.
    EXPECT_TRUE(application->preferences().prefsAlternatePlayer);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A value too large for its field is stored without its high bits and read back with its sign. As
// 16 bits, 40000 is 9c40, which reads as 40000 - 65536 = -25536. As 32 bits, 2^32 + 1 leaves 1.
// The other two cases fit: 90000 needs more than 16 bits but has 32, and -999 keeps its sign.
TEST_F(PrefsTest, IntegersKeepOnlyTheLowBitsOfTheirField)
{
    struct Case {
        const char* name;
        qint64 Preferences::*member;
        qint64 written;
        qint64 readBack;
    };
    const Case cases[] = {
        {"Int16 prefsFlashTime", &Preferences::prefsFlashTime, 40000, -25536},
        {"Int32 timeOffset", &Preferences::timeOffset, 90000, 90000},
        {"Int32 prefsRemotePortNumber", &Preferences::prefsRemotePortNumber, (qint64(1) << 32) + 1, 1},
        {"Int16 midiNoteAbort", &Preferences::midiNoteAbort, -999, -999},
    };
    for (const Case& c : cases) {
        QFile::remove(prefsPath());
        restartApp();
        application->ReadPrefs();
        application->setPreference(c.member, c.written);
        quitAndRestart();
        EXPECT_EQ(application->preferences().*c.member, c.readBack) << c.name << " written as " << c.written;
    }
}

// The limit is applied to x and y separately when the file is read: -1, 500 becomes 35, 500. The
// smallest value kept is 1. A y that is too small also becomes 35, not the 75 that a start without
// a file gives.
TEST_F(PrefsTest, CartOptionsPositionsBelowOneReadAs35)
{
    struct Case {
        qint64 x, y, expectedX, expectedY;
    };
    const Case cases[] = {{0, -20, 35, 35}, {1, 1, 1, 1}, {-1, 500, 35, 500}};
    for (const Case& c : cases) {
        QFile::remove(prefsPath());
        restartApp();
        application->ReadPrefs();
        application->setPreference(&Preferences::prefsCartOptionsXpos, c.x);
        application->setPreference(&Preferences::prefsCartOptionsYpos, c.y);
        quitAndRestart();
        EXPECT_EQ(application->preferences().prefsCartOptionsXpos, c.expectedX) << "stored " << c.x;
        EXPECT_EQ(application->preferences().prefsCartOptionsYpos, c.expectedY) << "stored " << c.y;
    }
}

// The field is a four-byte number, not a flag byte: hex 11f0 is 4592. A stored 1 therefore leaves
// the check on, although it would count as true in the other flags.
TEST_F(PrefsTest, OnlyTheMarker4592SwitchesTheUpdateCheckOff)
{
    const QByteArray file = writtenAfter([](App& a) { a.setPreference(&Preferences::noUpdateCheck, true); });
    EXPECT_EQ(file.mid(464, 4).toHex(), "000011f0");
    struct Case {
        const char* stored;
        bool noUpdateCheck;
    };
    for (const Case c : {Case{"000011f0", true}, Case{"00000001", false}, Case{"00000000", false}}) {
        startWith(patched(file, 464, c.stored));
        EXPECT_EQ(application->preferences().noUpdateCheck, c.noUpdateCheck) << c.stored;
    }
}

// The three numbers must match 5, 0, 0 exactly, so an older 4, 9, 2 and a 5, 0, 1 both count as
// another version. prefsFadeInCart is stored at 688, well behind the version at 487, so finding it
// on shows that reading went on.
TEST_F(PrefsTest, AnotherVersionIsNotedAndTheRestIsStillRead)
{
    const QByteArray file = writtenAfter([](App& a) { a.setPreference(&Preferences::prefsFadeInCart, true); });
    struct Case {
        const char* version;
        bool firstTimeNewVersion;
    };
    const Case cases[] = {{"000000050000000000000000", false},
                          {"000000040000000900000002", true},
                          {"000000050000000000000001", true}};
    for (const Case& c : cases) {
        startWith(patched(file, 487, c.version));
        EXPECT_EQ(application->firstTimeNewVersion(), c.firstTimeNewVersion) << c.version;
        EXPECT_TRUE(application->preferences().prefsFadeInCart) << c.version;
    }
}

TEST_F(PrefsTest, APasswordKeptAsTypedIsAcceptedAndWrittenBackHashed)
{
    QByteArray file = writtenAfter();
    ASSERT_EQ(file[523], '\0') << "empty lock password field";
    // The zero length byte is replaced by the length 6 and six letters, so the file grows by six
    // bytes and the later fields move back by six. The reader must follow that length to find
    // them.
    file.replace(523, 1,
                 QByteArray("\x06"
                            "secret"));
    startWith(file);

    // The password is already hashed in memory after the read, without waiting for a save. The
    // save further down then has to write that hashed form.
    EXPECT_TRUE(LockPassword::isStoredForm(application->preferences().prefsLockPwd));
    EXPECT_FALSE(application->preferences().prefsLockPwd.contains(QStringLiteral("secret")));
    EXPECT_TRUE(LockPassword::verify(QStringLiteral("secret"), application->preferences().prefsLockPwd));
    EXPECT_TRUE(messages.shown.isEmpty()) << "the rack order behind it is read in its place";
    EXPECT_EQ(storedOrder(*application), defaultOrder());

    application->WritePrefs();
    const QByteArray rewritten = contents(prefsPath());
    EXPECT_FALSE(rewritten.contains("secret"));
    EXPECT_TRUE(rewritten.contains("$pbkdf2-sha256$"));
}

// The log file existed when the path was saved and is gone at the next start, so the path is
// dropped. Whether to log is a separate setting and stays on. With no path left, the saved file is
// back to its size of 4693.
TEST_F(PrefsTest, ADeletedLogFileReadsAsNone)
{
    const QString logFile = writeFile(home() + QStringLiteral("/played.log"), "x");
    writtenAfter([&](App& a) {
        a.setPreference(&Preferences::prefsLogFile, logFile);
        a.setPreference(&Preferences::prefsLogFilesPlayed, true);
    });
    QFile::remove(logFile);
    restartApp();
    application->ReadPrefs();
    EXPECT_TRUE(application->preferences().prefsLogFile.isEmpty());
    EXPECT_TRUE(application->preferences().prefsLogFilesPlayed);
    application->WritePrefs();
    EXPECT_EQ(contents(prefsPath()).size(), 4693) << "no file stored for it";
}

// The counterpart to a deleted log: a path whose file didn't exist when it was saved is kept. What
// counts is whether the file was there at the last save, so the same missing file is first kept
// and, once it has been made and saved, forgotten.
TEST_F(PrefsTest, ALogFileChosenBeforeItIsMadeIsKeptUntilItsFirstLine)
{
    const QString logFile = home() + QStringLiteral("/to be made.log");
    writtenAfter([&](App& a) { a.setPreference(&Preferences::prefsLogFile, logFile); });
    restartApp();
    application->ReadPrefs();
    EXPECT_EQ(application->preferences().prefsLogFile, logFile);
    // Saves a second time while the log is still missing, so the fact that it was not yet made has
    // to survive being loaded and written again.
    quitAndRestart();
    EXPECT_EQ(application->preferences().prefsLogFile, logFile) << "still kept at the start after";

    // The log must exist before this quit. That save records it as made, and only then does its
    // removal make the next start drop the path.
    writeFile(logFile, "first line\n");
    quitAndRestart();
    EXPECT_EQ(application->preferences().prefsLogFile, logFile);
    QFile::remove(logFile);
    restartApp();
    application->ReadPrefs();
    EXPECT_TRUE(application->preferences().prefsLogFile.isEmpty()) << "a log that was made and is gone is forgotten";
}

// Each case lists which settings can still be recovered. Fields that lie before the damage keep
// their stored value, and those behind it fall back: cut at 487, the file still gives
// noUpdateCheck from 464 but not prefsFadeInCart from 688.
TEST_F(PrefsTest, DamagedFilesNeverFailAndLeaveUsableSettings)
{
    const QByteArray full = writtenAfter([](App& a) {
        a.setPreference(&Preferences::noUpdateCheck, true);
        a.setPreference(&Preferences::prefsFadeInCart, true);
        a.setPreference(&Preferences::prefsCartOptionsYpos, 200);
    });
    QByteArray random(4693, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(4693);
    for (char& c : random)
        c = static_cast<char>(generator.bounded(256));
    // A file cut short is noted as unreadable: it says nothing reliable about
    // the version or the racks to open, so those take the first start's defaults.
    struct Case {
        const char* name;
        QByteArray file;
        bool unreadable;
        bool noUpdateCheck;
        bool fadeInCart;
    };
    // The last field ends at byte 693, so a file cut there lacks only the 4000 bytes of the tail
    // and counts as readable. In the last two cases the size is right, but the length at 499 can't
    // be met: 7fffffff asks for about two billion bytes, and ffffffff is -1.
    const Case cases[] = {
        {"empty", {}, true, false, false},
        {"ends inside the head", full.left(300), true, false, false},
        {"ends inside the rack flags", full.left(430), true, false, false},
        {"ends before the version", full.left(487), true, true, false},
        {"ends before the reserved tail", full.left(693), false, true, true},
        {"log file length beyond the data", patched(full, 499, "7fffffff"), true, true, false},
        {"negative log file length", patched(full, 499, "ffffffff"), true, true, false},
    };
    for (const Case& c : cases) {
        startWith(c.file);
        EXPECT_FALSE(application->firstTimeNewVersion()) << c.name;
        EXPECT_EQ(application->preferences().noUpdateCheck, c.noUpdateCheck) << c.name;
        EXPECT_EQ(application->preferences().prefsFadeInCart, c.fadeInCart) << c.name;
        EXPECT_EQ(storedOrder(*application), defaultOrder()) << c.name;
        EXPECT_EQ(application->preferences().prefsCartOptionsXpos, 35) << c.name;
        EXPECT_TRUE(application->preferences().prefsAlternatePlayer) << c.name;
        EXPECT_TRUE(application->preferences().rackAutoOpen[0]) << c.name;
        EXPECT_EQ(messages.shown.size(), c.unreadable ? 1 : 0) << c.name << ": an order of zeros is reset silently";
        // The size check above doesn't stop the test when it fails, so the list may be empty here,
        // and first() needs an entry.
        if (c.unreadable && !messages.shown.isEmpty()) {
            EXPECT_TRUE(messages.shown.first().startsWith(QStringLiteral("The preferences file \"") + prefsPath()
                                                          + QStringLiteral("\" could not be read completely")))
                << c.name;
        }
    }

    // Random bytes have no expected values, so only the rules are checked: positions of at least
    // 1, an entry for each of the 50 racks, and a password that is either empty or in its hashed
    // form.
    startWith(random);
    EXPECT_GE(application->preferences().prefsCartOptionsXpos, 1);
    EXPECT_GE(application->preferences().prefsCartOptionsYpos, 1);
    EXPECT_EQ(storedOrder(*application).size(), 50);
    EXPECT_TRUE(application->preferences().prefsLockPwd.isEmpty()
                || LockPassword::isStoredForm(application->preferences().prefsLockPwd));
}

// The file itself is whole, but reading it fails because the process has no file descriptor left.
// The quit would then write the defaults over good settings, so the old file must be found under
// another name, byte for byte.
TEST_F(PrefsTest, AFileThatCouldNotBeOpenedIsKeptBeforeTheDefaultsReplaceIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need free file descriptors, which this test uses up";
#endif
    const QByteArray full = writtenAfter();
    writeFile(prefsPath(), full);
    restartApp();
    {
        OpenFilesUsedUp used(0);
        ASSERT_TRUE(used.holding());
        application->ReadPrefs();
    }
    // Runs after the block has ended and given the descriptors back, since saving has to open
    // files itself.
    application->WritePrefs();
    const QStringList keptNames = QDir(configFolder()).entryList({QStringLiteral("VelmoraPrefs-unreadable-*")});
    ASSERT_EQ(keptNames.size(), 1) << "no descriptor left at start-up must not cost the preferences";
    EXPECT_EQ(contents(configFolder() + QLatin1Char('/') + keptNames.first()), full);
}

// Runs once with an empty file and once with one cut at 300 bytes. The first save must set the old
// bytes aside before it writes a full file, and later saves must not do so again.
TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideOnceBeforeItsFirstOverwrite)
{
    const QByteArray full = writtenAfter();
    for (const QByteArray& damaged : {QByteArray(), full.left(300)}) {
        // Clears the kept file of the pass before, so that finding exactly one name below belongs
        // to this pass.
        QDir(configFolder()).removeRecursively();
        startWith(damaged);
        EXPECT_FALSE(application->firstTimeNewVersion());
        application->WritePrefs();
        const QStringList keptNames = QDir(configFolder()).entryList({QStringLiteral("VelmoraPrefs-unreadable-*")});
        ASSERT_EQ(keptNames.size(), 1) << damaged.size();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^VelmoraPrefs-unreadable-[0-9]{14}$")).match(keptNames.first()).hasMatch());
        const QString kept = configFolder() + QLatin1Char('/') + keptNames.first();
        EXPECT_EQ(contents(kept), damaged);
        EXPECT_EQ(contents(prefsPath()).size(), 4693) << "then written whole";
        // Removed so that a second save that set the file aside again under this name would bring
        // it back.
        QFile::remove(kept);
        application->WritePrefs();
        EXPECT_FALSE(QFileInfo::exists(kept)) << "kept once";
        EXPECT_EQ(messages.shown.size(), 1) << "told once";
        EXPECT_TRUE(application->preferences().rackAutoOpen[0]) << "the quit saves rack 1 to reopen, not an empty list";
    }
}

// Bytes that aren't valid UTF-8 are read as Latin-1, one character per byte, and must go back the
// same way. Written as UTF-8, E9 and 80 would take two bytes each, giving a length of 7 instead of
// 5 and a name that no longer matches the original bytes.
TEST_F(PrefsTest, TheOutputDeviceIsWrittenBackAsTheBytesItWasReadAs)
{
    QByteArray file = writtenAfter();
    ASSERT_EQ(file[472], '\0');
    const QByteArray latin1 = QByteArray::fromHex("446576e980"); // "Dev" E9 80: not UTF-8
    // The zero length byte gives way to 5 and the five bytes of the name, so the file becomes five
    // bytes longer.
    file.replace(472, 1, char(latin1.size()) + latin1);
    startWith(file);
    EXPECT_EQ(application->preferences().soundOutputDevice, QString::fromLatin1(latin1));
    application->WritePrefs();
    const QByteArray rewritten = contents(prefsPath());
    EXPECT_EQ(rewritten.size(), file.size()) << "the field keeps its length";
    EXPECT_EQ(rewritten.mid(472, 6).toHex(), QByteArray("05446576e980"));
}

// Opening a FIFO for reading normally waits until something opens it for writing. Nothing does so
// here, so a plain open in ReadPrefs would hang the test instead of failing it.
TEST_F(PrefsTest, AFifoInPlaceOfTheFileReadsAsNoFileWithoutBlocking)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(prefsPath()).constData(), 0600), 0);
    application->ReadPrefs();
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 75);
    EXPECT_TRUE(application->preferences().rackAutoOpen[0]);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Something does exist at the path, so a check for existence alone would take the folder for a
// preferences file. The defaults for y and rack 1 show that it was treated as absent.
TEST_F(PrefsTest, AFolderInPlaceOfTheFileReadsAsNoFile)
{
    QDir().mkpath(prefsPath());
    application->ReadPrefs();
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 75);
    EXPECT_TRUE(application->preferences().rackAutoOpen[0]);
}

// Each case makes WritePrefs fail in its own way. It then expects one message, the earlier data
// unchanged at keptPath, and nothing but the preferences file in the usual folder.
TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    const QByteArray old = writtenAfter([](App& a) { a.setPreference(&Preferences::prefsFadeInCart, true); });
    struct Case {
        const char* name;
        std::function<void()> failingWrite;
        QString messageStart;
        QString keptPath;
    };
    const QString configFile = prefsPath();
    const QString blocked = home() + QStringLiteral("/blocked");
    const Case cases[] = {
        {"the disk fills up while writing",
         [&] {
             // The file needs 4693 bytes, so the write fails after part of it is out. The object
             // is destroyed at the end of the lambda, which lifts the limit before the results are
             // checked.
             const FileSizeLimit limit(1000);
             application->WritePrefs();
         },
         QStringLiteral("Failed to create the preferences file. ") + configFile, configFile},
        {"a folder stands in place of the file",
         [&] {
             const QString folderPath = blocked + QLatin1Char('/') + prefsName;
             QDir().mkpath(folderPath);
             // With a file inside, the folder isn't empty and can't simply be replaced by a file
             // of the same name. It must still be there with its content afterwards.
             writeFile(folderPath + QStringLiteral("/inside"), old);
             qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
             application->WritePrefs();
             qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
         },
         QStringLiteral("Failed to create the preferences file. ") + blocked + QLatin1Char('/') + prefsName,
         blocked + QLatin1Char('/') + prefsName + QStringLiteral("/inside")},
        {"the preferences folder can't be created",
         [&] {
             // A plain file stands where a parent folder is needed, so the folder "config" below
             // it can't be made.
             writeFile(blocked + QStringLiteral("-file"), old);
             qputenv("XDG_CONFIG_HOME", (blocked + QStringLiteral("-file/config")).toUtf8());
             application->WritePrefs();
             qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
         },
         QStringLiteral("The user preferences folder for your account doesn't exist and could not "
                        "be created."),
         blocked + QStringLiteral("-file")},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        // Makes the new settings differ from those in `old`, so that a write that did go through
        // would change the bytes compared below.
        application->setPreference(&Preferences::prefsFadeInCart, false);
        c.failingWrite();
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_TRUE(messages.shown[0].startsWith(c.messageStart)) << c.name << ": " << messages.shown[0].toStdString();
        EXPECT_EQ(contents(c.keptPath), old) << c.name;
        EXPECT_EQ(QDir(QFileInfo(configFile).path()).entryList(QDir::Files), QStringList{prefsName})
            << c.name << ": no temporary file is left";
    }
}

// The A key makes the start ignore a good file, with a message, but not touch it. Only the quit
// replaces it, and y then goes from the stored 300 to the default 75, which is 0000004b at offset
// 481.
TEST_F(PrefsTest, HoldingTheAKeyStartsFromTheDefaultsAndKeepsTheFileUntilQuit)
{
    const QByteArray file = writtenAfter([](App& a) {
        a.setPreference(&Preferences::prefsCartOptionsYpos, 300);
        a.setPreference(&Preferences::prefsFadeInCart, true);
    });
    // Must be set before startWith, which restarts the program and reads the preferences in one
    // go.
    keyboard.aKey = true;
    startWith(file);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Using Default Preferences")});
    EXPECT_EQ(application->preferences().prefsCartOptionsYpos, 75);
    EXPECT_FALSE(application->preferences().prefsFadeInCart);
    EXPECT_TRUE(application->preferences().rackAutoOpen[0]);
    EXPECT_EQ(contents(prefsPath()), file);
    application->WritePrefs();
    EXPECT_EQ(contents(prefsPath()).mid(481, 4).toHex(), "0000004b");
}

// The program is linked into a folder of its own and run again, so that the
// file beside it is seen by no other test running at the same time.
TEST_F(PrefsTest, AFileBesideTheProgramIsUsedAndWrittenBackThere)
{
    QTemporaryDir folder(App::ApplicationFolder() + QStringLiteral("/prefs-beside-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("velmora_tests"));
    std::error_code error;
    // A hard link gives the program a second path without copying it. A symbolic link wouldn't do,
    // because on Linux the program's path is resolved to the real file and the original folder
    // would be searched. The error code variant reports a failure instead of throwing, which leads
    // to the copy below.
    std::filesystem::create_hard_link(QCoreApplication::applicationFilePath().toStdString(), program.toStdString(), error);
    if (error) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    }
    // The bytes are first made in this test's own preferences folder and then stored beside the
    // linked program, with a timeOffset of 1234 for the child to find.
    writeFile(folder.filePath(prefsName), writtenAfter([](App& a) { a.setPreference(&Preferences::timeOffset, 1234); }));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the child's test that it was started from here. Without the variable it skips itself,
    // so an ordinary run of the whole suite doesn't look for a file beside the program.
    environment.insert(QStringLiteral("VELMORA_PREFS_BESIDE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Joins the child's error output to its normal output, so that readAll below shows both if it
    // fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, {QStringLiteral("--gtest_filter=PrefsBesideProgram.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // Needed besides the exit code, which is also 0 if the test in the child was skipped. The
    // value 2345 is hex 929, and it can only come from the child having saved here.
    EXPECT_EQ(contents(folder.filePath(prefsName)).mid(460, 4).toHex(), "00000929") << "the child's timeOffset 2345";
}

// A suite name of its own lets the filter given to the child select this test alone. The name is
// repeated in that filter, so the two must be changed together.
class PrefsBesideProgram : public PrefsTest {};

// Runs in the child process. It must find the 1234 stored beside the program, change it to 2345
// for the parent to check, and leave no file at the usual path.
TEST_F(PrefsBesideProgram, ReadsAndWritesTheFileBesideIt)
{
    if (qgetenv("VELMORA_PREFS_BESIDE_CHILD").isEmpty())
        GTEST_SKIP() << "run by AFileBesideTheProgramIsUsedAndWrittenBackThere";
    application->ReadPrefs();
    EXPECT_TRUE(application->localPrefs());
    EXPECT_EQ(application->preferences().timeOffset, 1234);
    application->setPreference(&Preferences::timeOffset, 2345);
    application->WritePrefs();
    EXPECT_FALSE(QFile::exists(prefsPath())) << "the Preferences folder is left alone";
}

} // namespace
