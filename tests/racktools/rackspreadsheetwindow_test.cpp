/*
 * Tests the table that shows a rack's carts as rows and their settings as columns, in both
 * directions. Opening a sheet turns each setting into text or a check mark; a finished edit is
 * parsed, limited to what the setting can hold and written straight into the live cart, and the
 * rack's next save puts it on disk. Colour and file cells are changed by a double click, which
 * acts on the cell pressed last. The fixture installs the sheet as the rack's spreadsheet command,
 * opens rack index 2 and removes the command again at the end.
 */
#include "racktools/rackspreadsheetwindow.h"
#include "racktools/racktooltest.h"
#include "support/fakefiledialogs.h"
#include "support/wavwriter.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

class RackSpreadsheetTest : public RackToolTest {
protected:
    void SetUp() override
    {
        RackToolTest::SetUp();
        RackSpreadsheetWindow::install();
        rack = openLoadedRack(2);
    }

    void TearDown() override
    {
        // The command is registered outside the fixture, so it would stay in place for later tests
        // if it were not taken out here.
        RackEditingTools::installSpreadsheet(nullptr);
        RackToolTest::TearDown();
    }

    RackSpreadsheetWindow* openSheet()
    {
        rack->ManagementRackSpreadsheet();
        return qobject_cast<RackSpreadsheetWindow*>(application->windowStack().front());
    }

    // Ends an edit of a text cell with `text`, as the list does when its editor closes.
    // The cell is first cleared out of sight, so that an edit always changes it.
    static void type(RackSpreadsheetWindow& sheet, int row, int column, const QString& text)
    {
        {
            // Setting an item to the text it already has reports no change, so typing nothing into
            // an empty cell would test nothing without this placeholder. The blocker has to go out
            // of scope before the real text is set, or that edit would not reach the cart either.
            const QSignalBlocker quiet(sheet.CartTable);
            sheet.CartTable->item(row, column)->setText(QStringLiteral("\x01"));
        }
        sheet.CartTable->item(row, column)->setText(text);
    }

    RackWindow* rack = nullptr;
};

TEST_F(RackSpreadsheetTest, OpensFromTheRackWithOneRowPerCartAndTheDesignedColumns)
{
    RackSpreadsheetWindow* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Untitled 3 Speadsheet View"));
    EXPECT_EQ(sheet->wind, rack);
    ASSERT_EQ(sheet->CartTable->rowCount(), 75);
    ASSERT_EQ(sheet->CartTable->columnCount(), 21);
    const char* headings[] = {"Num",    "Cart Name", "Hotkey",  "Fade Rate", "In",    "Out",  "Fadeout",
                              "Color",  "Loop",      "Disable", "Restart",   "Abort", "Rate", "Pitch",
                              "Repeat", "Left",      "Right",   "Chan",      "Note",  "Log",  "File"};
    const int widths[] = {40, 300, 60, 75, 40, 40, 75, 50, 50, 60, 60, 50, 50, 50, 60, 50, 50, 50, 50, 50, 600};
    for (int c = 0; c < 21; ++c) {
        EXPECT_EQ(sheet->CartTable->horizontalHeaderItem(c)->text(), QString::fromLatin1(headings[c])) << c;
        EXPECT_EQ(sheet->CartTable->columnWidth(c), widths[c]) << c;
        const Qt::ItemFlags flags = sheet->CartTable->item(0, c)->flags();
        // Columns 0, 7 and 20 fall in neither group: the number is fixed, while colour and file
        // are chosen by a double click.
        const bool editable = (c >= 1 && c <= 6) || (c >= 12 && c <= 18);
        const bool check = (c >= 8 && c <= 11) || c == 19;
        EXPECT_EQ(flags.testFlag(Qt::ItemIsEditable), editable) << c;
        EXPECT_EQ(flags.testFlag(Qt::ItemIsUserCheckable), check) << c;
    }
    EXPECT_EQ(sheet->CartTable->item(74, 0)->text(), QStringLiteral("74"));
    // Sorting would break the match of row n to cart n, which the tests rely on whenever they
    // address a cell.
    EXPECT_FALSE(sheet->CartTable->isSortingEnabled());
    EXPECT_NE(openSheet(), sheet) << "every command opens one more window";
}

TEST_F(RackSpreadsheetTest, ShowsEachSettingAsItsColumnWritesIt)
{
    struct Case {
        const char* name;
        void (*set)(CartClass&);
        int column;
        const char* shown;
    };
    // A rate shows as the factor 1 - rate / 65536: 32768 gives 0.5, -32768 gives 1.5, and 2 gives
    // 0.999969, rounded to 0.99997. A repeat period is split into hours, minutes and seconds, 3725
    // being 3600 + 2 * 60 + 5, and 25 hours come round to 1. Channels are stored from 0 and shown
    // from 1. A note is stored with 1000 added, so 1060 shows 60, while -999 and a plain 0 mean no
    // note.
    const Case cases[] = {
        {"rate 0 is the factor 1", [](CartClass& c) { c.rateValue = 0; }, 12, "1"},
        {"rate 32768", [](CartClass& c) { c.rateValue = 32768; }, 12, "0.5"},
        {"rate -32768", [](CartClass& c) { c.rateValue = -32768; }, 12, "1.5"},
        {"rate 2 to five decimals", [](CartClass& c) { c.rateValue = 2; }, 12, "0.99997"},
        {"repeat 0", [](CartClass& c) { c.repeatPeriod = 0; }, 14, "00:00:00"},
        {"repeat 1:02:05", [](CartClass& c) { c.repeatPeriod = 3725; }, 14, "01:02:05"},
        {"repeat wraps at 24 h", [](CartClass& c) { c.repeatPeriod = 25 * 3600; }, 14, "01:00:00"},
        {"any channel", [](CartClass& c) { c.MidiNoteChannel = -1; }, 17, ""},
        {"channel 1", [](CartClass& c) { c.MidiNoteChannel = 0; }, 17, "1"},
        {"channel 16", [](CartClass& c) { c.MidiNoteChannel = 15; }, 17, "16"},
        {"no note", [](CartClass& c) { c.MidiNote = -999; }, 18, ""},
        {"note 0 unset", [](CartClass& c) { c.MidiNote = 0; }, 18, ""},
        {"note 60", [](CartClass& c) { c.MidiNote = 1060; }, 18, "60"},
        {"in point whole seconds",
         [](CartClass& c) {
             // The fraction is held in a field of its own and left out of the cell, so 2.5 seconds
             // shows as 2.
             c.startOffset = 2;
             c.startOffsetFraction = 0.5;
         },
         4, "2"},
        {"default grey", [](CartClass& c) { c.buttonColor = QColor(200, 200, 200); }, 7, "200 200 200 "},
        {"function-key hot key", [](CartClass& c) { c.hotkey = QStringLiteral("F5"); }, 2, "F5"},
        {"fade rate", [](CartClass& c) { c.fadeRate = 7; }, 3, "7"},
    };
    for (const Case& test : cases) {
        CartClass& c = *rack->cart(5);
        test.set(c);
        // The setting is changed behind the table's back, so each case opens a new sheet to have
        // the cells filled from the cart again.
        RackSpreadsheetWindow* sheet = openSheet();
        EXPECT_EQ(sheet->CartTable->item(5, test.column)->text(), QString::fromLatin1(test.shown)) << test.name;
        sheet->close();
    }
    // The two flags get opposite values, so the column can agree with only one of them.
    rack->cart(6)->oneShot = true;
    rack->cart(6)->disabled = false;
    rack->cart(7)->disabled = true;
    RackSpreadsheetWindow* sheet = openSheet();
    EXPECT_EQ(sheet->CartTable->item(6, 9)->checkState(), Qt::Checked) << "Disable shows the one-shot setting";
    EXPECT_EQ(sheet->CartTable->item(7, 9)->checkState(), Qt::Unchecked) << "not the cart's disabled state";
}

TEST_F(RackSpreadsheetTest, WritesEveryFinishedEditIntoTheLiveCart)
{
    struct Case {
        const char* name;
        int column;
        const char* typed;
        qint64 (*read)(const CartClass&);
        qint64 expected;
    };
    // None of these lambdas captures anything, so they convert to the plain function pointer in
    // Case. That also needs the exact return type, so a field read this way must be a qint64.
    const auto rate = [](const CartClass& c) { return c.rateValue; };
    const auto note = [](const CartClass& c) { return c.MidiNote; };
    const auto channel = [](const CartClass& c) { return c.MidiNoteChannel; };
    const auto in = [](const CartClass& c) { return c.startOffset; };
    const auto repeat = [](const CartClass& c) { return c.repeatPeriod; };
    const auto fade = [](const CartClass& c) { return c.fadeRate; };
    const auto left = [](const CartClass& c) { return c.leftCh; };
    // A typed factor is stored as (1 - factor) * 65536: 0.3 gives 45875.2, cut to 45875, and an
    // emptied cell counts as 0 and gives 65536. Notes gain 1000, so note 0 becomes 1000 and stays
    // distinct from an unset one. Channels lose 1, which turns 0 into -1, any channel. An emptied
    // note or channel cell leaves the old value, but an emptied repeat stores 0. "1:02:03" is 3600
    // + 120 + 3 = 3723, and 70000 is held to 32767, the largest signed 16-bit number.
    const Case cases[] = {
        {"rate 1", 12, "1", rate, 0},
        {"rate 0.5", 12, "0.5", rate, 32768},
        {"rate 1.5", 12, "1.5", rate, -32768},
        {"rate 2", 12, "2", rate, -65536},
        {"rate 0.3", 12, "0.3", rate, 45875},
        {"rate emptied", 12, "", rate, 65536},
        {"note 60", 18, "60", note, 1060},
        {"note 0", 18, "0", note, 1000},
        {"note emptied keeps the trigger", 18, "", note, 1042},
        {"channel 1", 17, "1", channel, 0},
        {"channel 16", 17, "16", channel, 15},
        {"channel 0 is any", 17, "0", channel, -1},
        {"channel emptied keeps it", 17, "", channel, 3},
        {"in point cut toward zero", 4, "2.9", in, 2},
        {"in point held to the stored width", 4, "70000", in, 32767},
        {"repeat seconds", 14, "45", repeat, 45},
        {"repeat minutes", 14, "1:30", repeat, 90},
        {"repeat hours", 14, "1:02:03", repeat, 3723},
        {"repeat emptied", 14, "", repeat, 0},
        {"fade rate 0 is raised to 1", 3, "0", fade, 1},
        {"negative fade rate is raised to 1", 3, "-5", fade, 1},
        {"fade rate", 3, "12abc", fade, 12},
        {"text without a number", 15, "abc", left, 0},
    };
    for (const Case& test : cases) {
        CartClass& c = *rack->cart(9);
        // The cart starts from values that differ from the expected results, so an edit that was
        // not written shows up. The exceptions are 1042 and 3, which the two "emptied" cases for
        // note and channel expect to find again. The sheet is opened after this, so its cells
        // start from the same values.
        c.rateValue = 123;
        c.MidiNote = 1042;
        c.MidiNoteChannel = 3;
        c.startOffset = 7;
        c.startOffsetFraction = 0.5;
        c.repeatPeriod = 99;
        c.fadeRate = 4;
        c.leftCh = 9;
        RackSpreadsheetWindow* sheet = openSheet();
        type(*sheet, 9, test.column, QString::fromLatin1(test.typed));
        EXPECT_EQ(test.read(c), test.expected) << test.name;
        if (test.column == 4) {
            EXPECT_DOUBLE_EQ(c.startOffsetFraction, 0.5) << test.name << ": the fraction stays";
        }
        sheet->close();
    }
}

TEST_F(RackSpreadsheetTest, HotKeysKeepFunctionKeysAndOtherwiseTheFirstCharacter)
{
    struct Case {
        QString typed;
        QString stored;
    };
    // F1 to F15 are kept whole; F0 and F16 are outside that range and fall back to their first
    // character, "F". The case written as bytes is a single character that takes two UTF-16 units,
    // so taking just the first QChar would store half of it.
    const Case cases[] = {{QStringLiteral("abc"), QStringLiteral("a")},
                          {QStringLiteral("F5"), QStringLiteral("F5")},
                          {QStringLiteral("F15"), QStringLiteral("F15")},
                          {QStringLiteral("F16"), QStringLiteral("F")},
                          {QStringLiteral("F0"), QStringLiteral("F")},
                          {QStringLiteral("A"), QStringLiteral("A")},
                          {QString::fromUtf8("\xF0\x9F\x8E\xB5x"), QString::fromUtf8("\xF0\x9F\x8E\xB5")},
                          {QString(), QString()}};
    RackSpreadsheetWindow* sheet = openSheet();
    for (const Case& test : cases) {
        type(*sheet, 3, 2, test.typed);
        EXPECT_EQ(rack->cart(3)->hotkey, test.stored) << test.typed.toStdString();
    }
    type(*sheet, 3, 1, QStringLiteral("New Title"));
    EXPECT_EQ(rack->cart(3)->title, QStringLiteral("New Title"));
    // The last hot key typed was the empty one, and the title edit in the same row must leave its
    // cell alone.
    EXPECT_EQ(sheet->CartTable->item(3, 2)->text(), QString()) << "the cell keeps what was typed";
}

TEST_F(RackSpreadsheetTest, CheckBoxesSetTheirSettingOnly)
{
    RackSpreadsheetWindow* sheet = openSheet();
    CartClass& c = *rack->cart(4);
    // Set to true beforehand and checked after the loop: ticking and clearing column 9 would have
    // changed it if that column wrote to this flag.
    c.disabled = true;
    const struct {
        int column;
        // A pointer to member lets one loop both check and clear five different flags.
        bool CartClass::*setting;
    } boxes[] = {{8, &CartClass::looping},
                 {9, &CartClass::oneShot},
                 {10, &CartClass::clickRestartsPlayback},
                 {11, &CartClass::abort},
                 {19, &CartClass::LogFilePlay}};
    for (const auto& box : boxes) {
        sheet->CartTable->item(4, box.column)->setCheckState(Qt::Checked);
        EXPECT_TRUE(c.*box.setting) << box.column;
        sheet->CartTable->item(4, box.column)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(c.*box.setting) << box.column;
    }
    EXPECT_TRUE(c.disabled) << "Disable changes the setting, not the cart's state";
}

TEST_F(RackSpreadsheetTest, DoubleClicksPickTheColourAndTheFileOfTheCellPressedLast)
{
    FakeColorPicker colours;
    application->setColorPicker(&colours);
    FakeFileDialogs files;
    application->setFileDialogs(&files);
    RackSpreadsheetWindow* sheet = openSheet();
    CartClass& c = *rack->cart(2);
    c.title = QStringLiteral("Keep Me");

    sheet->CartTable_DoubleClick();
    EXPECT_TRUE(colours.prompts.isEmpty()) << "nothing pressed yet: the remembered cell is row 0, column 0";

    sheet->CartTable_CellClick(2, 7, 0, 0);
    // The picker has no answer set yet, which stands for the user cancelling.
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(colours.prompts, QStringList{QStringLiteral("Select color")});
    EXPECT_EQ(colours.startedWith, QColor(200, 200, 200));
    EXPECT_EQ(c.buttonColor, QColor(200, 200, 200)) << "a cancelled picker changes nothing";

    colours.answer = QColor(255, 0, 0);
    // No new press is needed, as the cell pressed last is still row 2, column 7. The colour text
    // ends in a space, as in the table of shown values.
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(sheet->CartTable->item(2, 7)->text(), QStringLiteral("255 0 0 "));
    EXPECT_EQ(c.buttonColor, QColor(255, 0, 0));

    const QString sound = home() + QStringLiteral("/chosen.wav");
    ASSERT_TRUE(WavWriter::write(sound, 44100, 2, WavWriter::sine(44100, 2, 44100, 440.0, 0.5)));
    files.openAnswer = sound;
    sheet->CartTable_CellClick(2, 20, 0, 0);
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(c.file, sound);
    EXPECT_TRUE(c.hasPlayer());
    // Choosing a file through the sheet must not replace the title the cart already has.
    EXPECT_EQ(c.title, QStringLiteral("Keep Me"));
    EXPECT_EQ(sheet->CartTable->item(2, 20)->text(), QFileInfo(sound).absoluteFilePath());

    files.openAnswer = home() + QStringLiteral("/missing.wav");
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(c.file, sound) << "a chosen item that does not exist changes nothing";
}

TEST_F(RackSpreadsheetTest, AFileChosenForAPlayingCartEndsItsPlay)
{
    FakeFileDialogs files;
    application->setFileDialogs(&files);
    RackSpreadsheetWindow* sheet = openSheet();
    CartClass& c = *rack->cart(4);
    c.SetFile(sound(QStringLiteral("old.wav"), 5.0), QStringLiteral("Old"));
    c.Play();
    ASSERT_TRUE(c.playing);
    // Cleared after Play, so that finding it set below can only come from choosing the file.
    c.clientSocketDirty = false;
    files.openAnswer = sound(QStringLiteral("new.wav"), 5.0);
    sheet->CartTable_CellClick(4, RackSpreadsheetWindow::FileColumn, 0, 0);
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(c.file, files.openAnswer);
    EXPECT_FALSE(c.playing) << "nothing sounds, so nothing may show as playing";
    EXPECT_FALSE(c.paused);
    EXPECT_TRUE(c.clientSocketDirty) << "the remote clients hear of the stop";
}

TEST_F(RackSpreadsheetTest, EveryRepeatPeriodIsShownWhole)
{
    RackSpreadsheetWindow* sheet = openSheet();
    // This repeats the arithmetic Qt's item delegate uses for text: the style's focus margin plus
    // one pixel on both sides. One more pixel goes to the grid line, so a margin of 3 in a column
    // 60 wide leaves 53 for the text.
    const int margin = sheet->CartTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sheet->CartTable) + 1;
    const int room = sheet->CartTable->columnWidth(RackSpreadsheetWindow::RepeatColumn) - 2 * margin - 1;
    // The longest period, 32767 seconds, shows as 09:06:07, as many characters as the others.
    for (qint64 period : {0, 59, 3599, 32767}) {
        rack->cart(0)->repeatPeriod = period;
        const QString shown = RackSpreadsheetWindow::CellText(*rack->cart(0), RackSpreadsheetWindow::RepeatColumn);
        const QFontMetrics cell(sheet->CartTable->item(0, RackSpreadsheetWindow::RepeatColumn)->font());
        // elidedText gives the text back unchanged only if it fits, so equality means that nothing
        // is cut off.
        EXPECT_EQ(cell.elidedText(shown, Qt::ElideRight, room), shown) << period;
        // Keeps the test from passing merely because the font was made tiny.
        EXPECT_GE(cell.height(), 8) << "still readable";
    }
}

TEST_F(RackSpreadsheetTest, TheSettingsLockRefusesEveryChangeButNotTheView)
{
    FakeColorPicker colours;
    application->setColorPicker(&colours);
    // With an answer ready, a pick that got past the lock would turn the cart blue.
    colours.answer = QColor(0, 0, 255);
    application->setPreference(&Preferences::prefsDisallowChanges, true);
    RackSpreadsheetWindow* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    CartClass& c = *rack->cart(1);
    const QString title = c.title;
    type(*sheet, 1, 1, QStringLiteral("Locked Out"));
    sheet->CartTable->item(1, 8)->setCheckState(Qt::Checked);
    sheet->CartTable_CellClick(1, 7, 0, 0);
    sheet->CartTable_DoubleClick();
    EXPECT_EQ(c.title, title);
    EXPECT_FALSE(c.looping);
    EXPECT_EQ(c.buttonColor, QColor(200, 200, 200));
    // One message for each refused change: the title, the check box and the double click. The last
    // is refused before the picker opens, so there is no prompt.
    EXPECT_EQ(messages.shown.size(), 3);
    EXPECT_TRUE(colours.prompts.isEmpty());
}

TEST_F(RackSpreadsheetTest, AnEditReachesTheRackFileAtTheNextSave)
{
    RackSpreadsheetWindow* sheet = openSheet();
    type(*sheet, 0, 1, QStringLiteral("Station ID"));
    type(*sheet, 0, 3, QStringLiteral("9"));
    ASSERT_TRUE(rack->WriteRack(false));
    const QByteArray stored = rackFileBytes(2);
    // The first record follows the rack head: format, count, name, mode, size.
    const int nameLength = quint8(stored.at(4));
    // Five bytes up to and including the length, then the name, then four more: a name of ten
    // characters puts the first record at 19.
    const int record = 5 + nameLength + 4;
    // The title is stored in the same way, 0A for its ten characters, which makes the 11 bytes
    // compared.
    EXPECT_EQ(stored.mid(record + 2, 11), QByteArray("\x0AStation ID"));
    // The 11 is the length byte plus "Station ID", so a title of another length would move this
    // offset. With this one the fade rate is at record + 27.
    const int fadeRateAt = record + 2 + 11 + 2 + 1 + 2 + 6 + 3;
    // The high byte comes first, so 9 is stored as 00 09. The explicit size is needed because the
    // array would otherwise end at the leading zero byte.
    EXPECT_EQ(stored.mid(fadeRateAt, 2), QByteArray("\x00\x09", 2));
}
