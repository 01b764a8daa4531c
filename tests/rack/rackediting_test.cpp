/*
 * Runs a rack's editing commands and checks what they leave behind: cart fields, the question
 * asked, the message shown, the mouse cursor and the menu caption. The fixture puts recorders in
 * place of the rename and spreadsheet windows and a fake in place of the confirmation, whose
 * answer a test sets before it calls a command. Insert, delete and copy colour work in two steps:
 * the command puts the rack into a mode, and a mouse press on a cart then carries it out. The
 * cursor and the list of opened windows outlive a single test, so the fixture resets both.
 */
#include "app/app.h"
#include "app/menubar.h"
#include "platform/ui/windowstack.h"
#include "rack/editingcursor.h"
#include "rack/rackeditingtools.h"
#include "rack/rackplaybackfixture.h"
#include "support/fakeeditingconfirmation.h"
#include "support/fakes.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Compared as a whole with the text shown, so a change of wording in the application has to be
// made here too.
const QString noChangesText = QStringLiteral(
    "The ability to make changes to racks and carts has been disabled to prevent accidental modifications to your "
    "set-up. You need to re-enable it if you want to do this. See Lock Settings... under the Edit Menu");
const QString noEmptyCartText = QStringLiteral(
    "A blank cart cannot be inserted, no empty carts are available further down on the rack to make room, please "
    "create one by clearing it using the Cart Options");

// Filled through a plain function pointer, which cannot carry a fixture, so the list has to live
// outside the class. SetUp empties it, or a test would find the windows of the one before.
QList<RackWindow*> opened;
void recordOpening(RackWindow* rack)
{
    opened << rack;
}

// No override cursor counts as the arrow, so a mode that ends by removing its cursor and one that
// ends by setting the arrow both pass.
Qt::CursorShape cursorShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class RackEditingTest : public RackPlaybackTest {
protected:
    // The base runs first because the application is used right after it. The confirmation handed
    // over is a member of the fixture, which is destroyed after TearDown, so the pointer holds for
    // the whole test.
    void SetUp() override
    {
        RackPlaybackTest::SetUp();
        opened.clear();
        RackEditingTools::installRenameWindow(&recordOpening);
        RackEditingTools::installSpreadsheet(&recordOpening);
        application->setEditingConfirmation(&confirmation);
    }

    // Some tests end with a mode still on, such as the delete mode in
    // InsertAndDeleteModesExcludeEachOther. The override cursor belongs to the whole process, so
    // it is put back here before the next test reads it.
    void TearDown() override
    {
        RackEditingTools::installRenameWindow(nullptr);
        RackEditingTools::installSpreadsheet(nullptr);
        EditingCursor::Set(Qt::ArrowCursor);
        RackPlaybackTest::TearDown();
    }

    // The cast is unchecked and relies on the test application having been given FakeMessageBoxes.
    QStringList shown() const { return static_cast<FakeMessageBoxes&>(app().messages()).shown; }

    // Writes the field directly: the cart gets a title but no sound file.
    static void title(RackWindow& rack, std::initializer_list<std::pair<int, const char*>> titles)
    {
        for (const auto& [cell, text] : titles)
            rack.cart(cell)->title = QString::fromUtf8(text);
    }

    // The result follows the order of the cells asked for, not their order on the rack. A vertical
    // sort can so be read down a column with {0, 5, 10, 15}.
    static QStringList titles(const RackWindow& rack, std::initializer_list<int> cells)
    {
        QStringList list;
        for (int n : cells)
            list << rack.cart(n)->title;
        return list;
    }

    // Found by its identifier, since the caption is what changes between locking and unlocking.
    QAction* lockItem() const { return app().menuBar().Item(QStringLiteral("ManagementLockVolumeSliders")); }

    FakeEditingConfirmation confirmation;
};

// The fake's answer is left as it starts out, and here that has to work as a cancel. "Zed" stands
// before "Alpha", so both a clearing and a sort that went ahead would show in the titles.
TEST_F(RackEditingTest, ConfirmationsAskTheirQuestionsAndCancelChangesNothing)
{
    struct Case {
        const char* name;
        bool (RackWindow::*command)();
        EditingQuestion expected;
    };
    // The expected values stand in the order message, explanation, action caption, alternate
    // caption, caution, cancel as default. Clearing has one way to go ahead and so an empty
    // alternate caption; sorting offers two directions.
    const Case cases[] = {
        {"clear all",
         &RackWindow::EditClearAllCartsFromRack,
         {QStringLiteral("Are you sure you want to clear all the carts?"),
          QStringLiteral("If you do, all of your carts will be erased "), QStringLiteral("OK"), QString(), false, false}},
        {"alphabetize",
         &RackWindow::EditAlphabetizeRack,
         {QStringLiteral("Do you want to alphabetize the contents of this rack?"),
          QStringLiteral("You will not be able to undo it. "), QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
          true, true}},
    };
    RackWindow& rack = quietRack();
    title(rack, {{0, "Zed"}, {1, "Alpha"}});
    for (const Case& k : cases) {
        // Emptied for each case so that the single question found is this command's. The size is
        // asserted before front(), which must not be called on an empty list.
        confirmation.questions.clear();
        (rack.*k.command)();
        ASSERT_EQ(confirmation.questions.size(), 1) << k.name;
        const EditingQuestion& asked = confirmation.questions.front();
        EXPECT_EQ(asked.message, k.expected.message) << k.name;
        EXPECT_EQ(asked.explanation, k.expected.explanation) << k.name;
        EXPECT_EQ(asked.actionCaption, k.expected.actionCaption) << k.name;
        EXPECT_EQ(asked.alternateCaption, k.expected.alternateCaption) << k.name;
        EXPECT_EQ(asked.caution, k.expected.caution) << k.name;
        EXPECT_EQ(asked.cancelIsDefault, k.expected.cancelIsDefault) << k.name;
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(titles(rack, {0, 1}), (QStringList{QStringLiteral("Zed"), QStringLiteral("Alpha")})) << k.name;
    }
}

// Runs eight commands against one locked rack. None may take effect, so the rack needs no
// rebuilding between the cases.
TEST_F(RackEditingTest, LockedChangesAreRefusedWithTheMessage)
{
    struct Case {
        const char* name;
        bool (RackWindow::*command)();
        // Tells whether the command took effect after all. The rename case looks at the recorded
        // windows instead of the rack, because a rename shows itself by opening one.
        std::function<bool(const RackWindow&)> changed;
    };
    const Case cases[] = {
        {"clear all", &RackWindow::EditClearAllCartsFromRack,
         [](const RackWindow& r) { return r.cart(0)->title.isEmpty(); }},
        {"rename", &RackWindow::RacksRename, [](const RackWindow&) { return !opened.isEmpty(); }},
        {"alphabetize", &RackWindow::EditAlphabetizeRack, [](const RackWindow& r) { return r.cart(0)->title != "Zed"; }},
        {"default colours", &RackWindow::ManagementSetCartColorsToDefault,
         [](const RackWindow& r) { return r.cart(0)->buttonColor == CartClass::defaultButtonColor; }},
        {"lock volume sliders", &RackWindow::ManagementLockVolumeSliders,
         [](const RackWindow& r) { return r.cart(0)->lockVolume; }},
        {"copy colour", &RackWindow::ManagementCopyCartColor, [](const RackWindow& r) { return r.copyingCartColor(); }},
        {"insert", &RackWindow::ManagementInsertBlankCart, [](const RackWindow& r) { return r.insertingBlankCart(); }},
        {"delete", &RackWindow::ManagementDeleteCart, [](const RackWindow& r) { return r.deletingBlankCart(); }},
    };
    // With a consenting answer, a command that skipped the lock would go through and be caught by
    // its check. A cancel would hide it.
    confirmation.answer = EditingConfirmation::Answer::Action;
    RackWindow& rack = quietRack();
    title(rack, {{0, "Zed"}, {1, "Alpha"}});
    // Has to differ from the default colour, or the "default colours" case would report a change
    // before its command had run.
    rack.cart(0)->buttonColor = QColor(10, 20, 30);
    app().setPreference(&Preferences::prefsDisallowChanges, true);
    for (const Case& k : cases) {
        static_cast<FakeMessageBoxes&>(app().messages()).shown.clear();
        (rack.*k.command)();
        EXPECT_EQ(shown(), QStringList{noChangesText}) << k.name;
        EXPECT_FALSE(k.changed(rack)) << k.name;
    }
    EXPECT_TRUE(confirmation.questions.empty()) << "nothing is asked while locked";
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Lock Volume Sliders"));

    // The list must hold this one window and nothing else, so the check also confirms that the
    // refused rename opened none.
    rack.ManagementRackSpreadsheet();
    EXPECT_EQ(opened, QList<RackWindow*>{&rack}) << "opening the spreadsheet stays free";
}

// Cart 3 covers stopping a cart that is playing, cart 70 the return of a changed colour to the
// default. A null m means that the player is gone as well as the title and file.
TEST_F(RackEditingTest, ClearAllEmptiesEveryCartAndStopsThePlayingOne)
{
    confirmation.answer = EditingConfirmation::Answer::Action;
    RackWindow& rack = quietRack();
    CartClass& playing = loaded(rack, 3, QStringLiteral("On air"));
    playing.Play();
    loaded(rack, 70, QStringLiteral("Bed")).buttonColor = QColor(1, 2, 3);
    rack.EditClearAllCartsFromRack();
    for (int n : {3, 70}) {
        const CartClass& c = *rack.cart(n);
        EXPECT_TRUE(c.title.isEmpty() && c.file.isEmpty() && !c.m) << n;
        EXPECT_EQ(c.buttonColor, CartClass::defaultButtonColor) << n;
        EXPECT_FALSE(c.playing) << n;
    }
}

// The titles come from cells 0, 2 and 3, which leaves cells 1 and 4 to 74 untitled. After the sort
// the three titled carts fill cells 0 to 2, and the 72 others follow in reverse: 74 down to 4,
// then 1.
TEST_F(RackEditingTest, HorizontalSortOrdersTitlesAndReversesTheUntitled)
{
    confirmation.answer = EditingConfirmation::Answer::Action;
    RackWindow& rack = quietRack();
    title(rack, {{0, "b"}, {2, "A"}, {3, "c"}});
    // The untitled carts are told apart by their volumes.
    for (int n = 0; n < 75; ++n)
        rack.cart(n)->volume = n;
    rack.EditAlphabetizeRack();
    EXPECT_EQ(titles(rack, {0, 1, 2}), (QStringList{"A", "b", "c"}));
    std::vector<qint64> untitled;
    for (int n = 3; n < 75; ++n)
        untitled.push_back(rack.cart(n)->volume);
    std::vector<qint64> expected;
    for (int n = 74; n >= 4; --n)
        expected.push_back(n);
    expected.push_back(1);
    EXPECT_EQ(untitled, expected);
    EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
}

// The Alternate answer stands for the second caption, "Vertical". With five carts to a row, cells
// 0, 5, 10 and 15 are the top of the first column.
TEST_F(RackEditingTest, VerticalSortRunsDownTheColumns)
{
    confirmation.answer = EditingConfirmation::Answer::Alternate;
    RackWindow& rack = quietRack();
    title(rack, {{0, "d"}, {1, "c"}, {2, "b"}, {3, "a"}});
    rack.EditAlphabetizeRack();
    EXPECT_EQ(titles(rack, {0, 5, 10, 15}), (QStringList{"a", "b", "c", "d"}));
}

// A column holds 15 carts and a row 5, so a position p lands in cell (p % 15) * 5 + p / 15.
// Position 16 is row 1 of column 1, cell 6; position 59 is row 14 of column 3, cell 73. A negative
// position gives cell 0.
TEST_F(RackEditingTest, ColumnOrderMap)
{
    const std::pair<qint64, qint64> cases[] = {{0, 0},   {1, 5},  {14, 70}, {15, 1}, {16, 6},
                                               {59, 73}, {60, 4}, {74, 74}, {-3, 0}};
    RackWindow& rack = quietRack();
    for (const auto& [position, cell] : cases)
        EXPECT_EQ(rack.VerticalSortMap(position), cell) << position;
}

// The search starts after the clicked cell, and the carts between it and the empty cell found move
// one cell on. With 2, 3, 4 and 6 titled and a click on 2, cell 5 is the empty one: it goes to
// cell 2, the carts 2 to 4 move to cells 3 to 5, and 6 stays.
TEST_F(RackEditingTest, InsertCarriesTheNextEmptyCartToTheClickedCell)
{
    struct Case {
        const char* name;
        int clicked;
        std::vector<int> titled; // cells given their number as title
        QStringList cells2to6;
        bool refused;
    };
    // In the third case the clicked cell is empty itself and does not count as room. In the fourth
    // nothing follows cell 74. Both leave the titles as they were.
    const Case cases[] = {
        {"first empty cell further down", 2, {2, 3, 4, 6}, {"", "2", "3", "4", "6"}, false},
        {"the next cell is empty: one exchange", 2, {2, 4}, {"", "2", "4", "", ""}, false},
        {"only empty cells before the click", 6, {}, {"", "", "", "", ""}, true},
        {"the last cell", 74, {2}, {"2", "", "", "", ""}, true},
    };
    for (const Case& k : cases) {
        RackWindow& rack = quietRack();
        // Every cell from 7 on is titled, so the search never reaches past 6.
        for (int n = 0; n < 75; ++n) {
            const bool titled = n >= 7 || std::find(k.titled.begin(), k.titled.end(), n) != k.titled.end();
            rack.cart(n)->title = titled ? QString::number(n) : QString();
        }
        static_cast<FakeMessageBoxes&>(app().messages()).shown.clear();
        rack.ManagementInsertBlankCart();
        ASSERT_TRUE(rack.insertingBlankCart()) << k.name;
        EXPECT_EQ(cursorShape(), Qt::ClosedHandCursor) << k.name;
        // The press goes to the cart as any click would, and the rack's mode turns it into the
        // choice of a cell. The mode ends whether or not the insertion was possible.
        rack.cart(k.clicked)->Event_MouseDown(10, 10, {});
        EXPECT_FALSE(rack.insertingBlankCart()) << k.name;
        EXPECT_EQ(cursorShape(), Qt::ArrowCursor) << k.name;
        EXPECT_EQ(shown(), k.refused ? QStringList{noEmptyCartText} : QStringList{}) << k.name;
        EXPECT_EQ(titles(rack, {2, 3, 4, 5, 6}), k.cells2to6) << k.name;
        EXPECT_FALSE(rack.cart(k.clicked)->playing) << k.name;
        // The next case needs a new rack. The reference is dead from here on.
        delete application->racks()[0];
    }
}

// Titles equal to the cell numbers show where each cart came from: after deleting 10, cell 10
// holds "11" and cell 73 holds "74".
TEST_F(RackEditingTest, DeleteMovesTheLaterCartsBackAndEmptiesTheLastCell)
{
    RackWindow& rack = quietRack();
    for (int n = 0; n < 75; ++n)
        rack.cart(n)->title = QString::number(n);
    // Loading gives the cart a new title, so "10" is passed again to keep the numbering whole.
    CartClass& playing = loaded(rack, 10, QStringLiteral("10"));
    playing.Play();
    rack.ManagementDeleteCart();
    rack.cart(10)->Event_MouseDown(10, 10, {});
    EXPECT_FALSE(rack.deletingBlankCart());
    EXPECT_EQ(titles(rack, {9, 10, 73, 74}), (QStringList{"9", "11", "74", ""}));
    EXPECT_FALSE(rack.cart(74)->playing) << "the deleted cart is stopped before it is emptied";
    EXPECT_FALSE(rack.cart(74)->m);
}

// The same command twice switches its mode off, while the other command replaces it. One click
// must not both insert and delete.
TEST_F(RackEditingTest, InsertAndDeleteModesExcludeEachOther)
{
    RackWindow& rack = quietRack();
    rack.ManagementInsertBlankCart();
    rack.ManagementInsertBlankCart();
    EXPECT_FALSE(rack.insertingBlankCart());
    rack.ManagementInsertBlankCart();
    rack.ManagementDeleteCart();
    EXPECT_FALSE(rack.insertingBlankCart());
    EXPECT_TRUE(rack.deletingBlankCart());
}

// The first click picks and the later ones paint. Unlike insert and delete, this mode stays on
// after a click, which is why two targets are tried.
TEST_F(RackEditingTest, CopyCartColorPicksOnceAndAppliesToEveryLaterClick)
{
    RackWindow& rack = quietRack();
    CartClass& source = *rack.cart(0);
    source.buttonColor = QColor(200, 10, 10);
    source.textColor = QColor(255, 255, 0);
    source.boldText = true;
    rack.ManagementCopyCartColor();
    EXPECT_EQ(cursorShape(), Qt::OpenHandCursor);
    source.Event_MouseDown(10, 10, {});
    EXPECT_EQ(cursorShape(), Qt::ClosedHandCursor);
    EXPECT_TRUE(rack.gotCartCopyColor());
    for (int n : {1, 2}) {
        CartClass& target = *rack.cart(n);
        target.Event_MouseDown(10, 10, {});
        EXPECT_EQ(target.buttonColor, QColor(200, 10, 10)) << n;
        EXPECT_EQ(target.textColor, QColor(255, 255, 0)) << n;
        EXPECT_TRUE(target.boldText) << n;
        EXPECT_FALSE(target.playing) << n;
    }
    rack.ManagementCopyCartColor();
    EXPECT_FALSE(rack.gotCartCopyColor()) << "choosing it again starts a new pick";
}

// The caption names what the next choice will do, so it reads "Unlock" while the sliders are
// locked. Carts 0 and 74 stand for both ends of the rack.
TEST_F(RackEditingTest, LockVolumeSlidersSwitchesTheCaptionAndEveryCart)
{
    RackWindow& rack = quietRack();
    rack.ManagementLockVolumeSliders();
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Unlock Volume Sliders"));
    EXPECT_TRUE(rack.cart(0)->lockVolume && rack.cart(74)->lockVolume);
    rack.ManagementLockVolumeSliders();
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Lock Volume Sliders"));
    EXPECT_FALSE(rack.cart(0)->lockVolume || rack.cart(74)->lockVolume);
}

// Both racks share one menu item, so its caption and its effect have to come from the state of the
// front rack and not from a switch of its own. The racks are locked in turn, then the first alone
// is unlocked.
TEST_F(RackEditingTest, EachRackLocksItsOwnSlidersAndTheCaptionFollowsTheFrontRack)
{
    RackWindow& first = quietRack(0);
    RackWindow& second = quietRack(1);
    MenuBar& bar = app().menuBar();
    // Raising comes before EnableMenuItems, which sets the caption for the rack then in front. A
    // failed assertion leaves just this lambda: the item is not triggered, and the test goes on.
    const auto choose = [&](RackWindow& rack) {
        app().windowStack().showAndRaise(&rack);
        bar.EnableMenuItems();
        ASSERT_EQ(lockItem()->text(), rack.volumeSlidersLocked() ? QStringLiteral("Unlock Volume Sliders")
                                                                 : QStringLiteral("Lock Volume Sliders"));
        lockItem()->trigger();
    };
    choose(first);
    EXPECT_TRUE(first.cart(0)->lockVolume);
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Unlock Volume Sliders"));

    app().windowStack().showAndRaise(&second);
    bar.EnableMenuItems();
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Lock Volume Sliders")) << "the second rack is not locked";
    choose(second);
    EXPECT_TRUE(second.cart(0)->lockVolume) << "the second rack locks, it does not unlock";
    EXPECT_TRUE(first.cart(0)->lockVolume) << "the first rack stays locked";

    choose(first);
    EXPECT_FALSE(first.cart(0)->lockVolume);
    EXPECT_TRUE(second.cart(0)->lockVolume);
    app().windowStack().showAndRaise(&second);
    bar.EnableMenuItems();
    EXPECT_EQ(lockItem()->text(), QStringLiteral("Unlock Volume Sliders"));
}

// The button colour goes back to (200, 200, 200); the other two fields get values that a wider
// reset would overwrite.
TEST_F(RackEditingTest, DefaultColoursLeaveTextColourAndBoldAlone)
{
    RackWindow& rack = quietRack();
    CartClass& c = *rack.cart(33);
    c.buttonColor = QColor(9, 9, 9);
    c.textColor = QColor(0, 0, 255);
    c.boldText = true;
    rack.ManagementSetCartColorsToDefault();
    EXPECT_EQ(c.buttonColor, QColor(200, 200, 200));
    EXPECT_EQ(c.textColor, QColor(0, 0, 255));
    EXPECT_TRUE(c.boldText);
}

// Both commands record into the same list, so two entries for the same rack are expected.
TEST_F(RackEditingTest, RenameAndSpreadsheetOpenTheirWindowsForThisRack)
{
    RackWindow& rack = quietRack(4);
    rack.RacksRename();
    rack.ManagementRackSpreadsheet();
    EXPECT_EQ(opened, (QList<RackWindow*>{&rack, &rack}));
}
