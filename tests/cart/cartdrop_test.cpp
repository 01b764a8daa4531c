/*
 * Checks what a cart does with sound files, playlists and other carts dropped on it. Most tests
 * hand a CartDrop straight to Event_DropObject; the last two start from Qt mime data. With
 * prefsCopyFilesToOurSpecialFolder set, an accepted file drop only starts a copy, and the cart
 * changes when that copy is finished, so tests that look for the new file call copiesDone first.
 * Dragged carts are named by rack and slot, which the application looks up in the slots set by the
 * fixture.
 */
#include "app/droppedfilecopies.h"
#include "cart/carttestsupport.h"
#include "support/dropevents.h"
#include "support/soundlessfiles.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <functional>

namespace {

// Adds a second cart and a managed folder to CartTest. The carts sit in rack 3, cart in slot 7 and
// other in slot 9, and the tests rely on these numbers when they build a cart drop.
class CartDropTest : public CartTest {
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        app().setOurSandboxFilesFolder(home() + QStringLiteral("/VelmoraFiles"));
        other = makeCart(9);
        // The slots get plain pointers; cart and other still own the objects.
        slots_.put(3, 7, cart.get());
        slots_.put(3, 9, other.get());
        application->setCartSlots(&slots_);
    }

    void TearDown() override
    {
        // The second cart goes first, while everything that CartTest::TearDown takes down is still
        // there.
        other.reset();
        CartTest::TearDown();
    }

    // Every managed copy under way is made and handed to its cart.
    void copiesDone() { app().droppedFileCopies().finish(); }

    // Gives bare names without a path, so tests compare them with fileName(). The list is also
    // empty when the folder does not exist.
    QStringList managedFiles() const { return QDir(app().ourSandboxFilesFolder()).entryList(QDir::Files); }

    // A drop carries either a file or a cart reference. Here the reference is left unset, and
    // cartDrop leaves the file empty.
    static CartDrop fileDrop(const QString& file) { return CartDrop{file, std::nullopt, false}; }
    static CartDrop cartDrop(int rack, int slot, bool shift) { return CartDrop{{}, CartDragRef{rack, slot}, shift}; }

    bool inManagedFolder(const QString& file) const
    {
        // Compares the parent folder only, so a file in a subfolder does not count as managed.
        return QFileInfo(file).absolutePath() == QFileInfo(app().ourSandboxFilesFolder()).absoluteFilePath();
    }

    // A member and not a local of SetUp, because the application is given its address and looks
    // carts up in it during the test.
    FakeCartSlots slots_;
    std::unique_ptr<CartClass> other;
};

TEST_F(CartDropTest, ADroppedFileBecomesTheCartsFileAndTitle)
{
    const QString dropped = sound(QStringLiteral("Morning Bed.wav"), 5.0);
    cart->alreadyPlayed = true;
    // The copy preference is not set here, so the cart refers to the dropped file itself and has
    // it as soon as the call returns.
    cart->Event_DropObject(fileDrop(dropped));
    EXPECT_EQ(cart->file, dropped);
    EXPECT_EQ(cart->title, QStringLiteral("Morning Bed.wav"));
    EXPECT_TRUE(cart->hasPlayer());
    EXPECT_FALSE(cart->alreadyPlayed);
    EXPECT_FALSE(cart->drawingTitle.isEmpty());
}

TEST_F(CartDropTest, AFileDroppedOnAPlayingCartLeavesItIdleWithTheNewFile)
{
    load(60.0);
    cart->Play();
    const QString dropped = sound(QStringLiteral("next.wav"), 5.0);
    cart->Event_DropObject(fileDrop(dropped));
    EXPECT_FALSE(cart->playing);
    EXPECT_FALSE(cart->paused);
    EXPECT_EQ(cart->file, dropped);
    EXPECT_FALSE(sounding(*cart));
}

TEST_F(CartDropTest, AFileWithoutSoundLeavesTheCartAsItWasAndSaysSo)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    load(60.0);
    cart->Play();
    const QString file = cart->file;
    // The address is kept to show that the very same player goes on, and not a new one loaded with
    // the same file.
    const SoundPlayer* player = cart->m.get();
    const QStringList names = soundlessFileNames();
    const QStringList files = writeSoundlessFiles(home() + QStringLiteral("/drops"));
    for (int k = 0; k < files.size(); ++k) {
        messages.shown.clear();
        cart->Event_DropObject(fileDrop(files[k]));
        const std::string name = names[k].toStdString();
        EXPECT_EQ(cart->file, file) << name;
        EXPECT_EQ(cart->m.get(), player) << name;
        EXPECT_EQ(cart->title, QStringLiteral("Take")) << name;
        EXPECT_TRUE(cart->playing && sounding(*cart)) << name << ": the cart plays on";
        // A folder gets a fixed text; the other refusals begin with the name of the file.
        const QString refusal = QFileInfo(files[k]).isDir()
                                    ? QStringLiteral("Cannot copy a directory")
                                    : names[k] + QStringLiteral(" is not a sound file that can be played.");
        EXPECT_EQ(messages.shown, QStringList{refusal}) << name;
    }
    EXPECT_TRUE(QDir(app().ourSandboxFilesFolder()).entryList(QDir::Files).isEmpty()) << "nothing was copied";
}

// The check that turns away files without sound must let a playlist through, or the cart would
// refuse it with a message.
TEST_F(CartDropTest, APlaylistFileIsStillTakenThoughItHoldsNoSound)
{
    const QString playlist = writeFile(home() + QStringLiteral("/Evening.list"), QByteArray::fromHex("00ca00000000"));
    cart->Event_DropObject(fileDrop(playlist));
    EXPECT_EQ(cart->file, playlist);
    EXPECT_TRUE(cart->isPlayList);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CartDropTest, WithManagedCopiesTheCartTakesACopyAndItsOldCopyGoes)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    const QString first = sound(QStringLiteral("first.wav"), 5.0);
    cart->Event_DropObject(fileDrop(first));
    copiesDone();
    const QString firstCopy = cart->file;
    EXPECT_TRUE(inManagedFolder(firstCopy));
    EXPECT_EQ(cart->title, QStringLiteral("first.wav"));

    cart->Event_DropObject(fileDrop(sound(QStringLiteral("second.wav"), 5.0)));
    copiesDone();
    EXPECT_TRUE(inManagedFolder(cart->file));
    EXPECT_NE(cart->file, firstCopy);
    // The replaced copy may still be waiting for its deletion, so the deletions are brought to an
    // end before the disk is looked at.
    app().FinishSandboxDeletions();
    EXPECT_FALSE(QFileInfo::exists(firstCopy)) << "the managed copy the cart held is deleted";
    EXPECT_TRUE(QFileInfo::exists(first)) << "the dropped original stays";
}

// A long copy on the GUI thread would hold every click, hot key and remote
// client until it ends.
TEST_F(CartDropTest, AManagedCopyIsMadeAfterTheDropAndTheCartPlaysOnUntilItIsThere)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    load(60.0);
    cart->Play();
    const QString before = cart->file;
    const QString dropped = sound(QStringLiteral("Long Bed.wav"), 5.0);
    cart->Event_DropObject(fileDrop(dropped));
    // Between the drop and the end of the copy the cart must keep its old file and go on sounding.
    // It switches, and stops, only once the copy is there.
    EXPECT_EQ(cart->file, before) << "the drop waited for its copy";
    EXPECT_TRUE(cart->playing && sounding(*cart));

    copiesDone();
    EXPECT_TRUE(inManagedFolder(cart->file));
    EXPECT_EQ(cart->title, QStringLiteral("Long Bed.wav"));
    EXPECT_TRUE(cart->hasPlayer());
    EXPECT_FALSE(cart->playing);
    EXPECT_EQ(managedFiles(), QStringList{QFileInfo(cart->file).fileName()});
}

// The operator's later choice stands; the copy nobody took goes.
TEST_F(CartDropTest, ACartChangedWhileItsCopyIsMadeKeepsTheChange)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* title;
    };
    // The second case changes nothing but the title, so comparing the file alone would not be
    // enough to notice that the cart was changed.
    const Case cases[] = {
        {"a file set in the editor", [this] { load(30.0); }, "Take"},
        {"retitled", [this] { cart->title = QStringLiteral("Renamed"); }, "Renamed"},
        {"cleared", [this] { cart->ClearCart(); }, ""},
    };
    for (const Case& c : cases) {
        // Puts the cart back to a known file and title, as the change of the case before is still
        // in it.
        cart->SetFile(sound(QStringLiteral("old.wav"), 5.0), QStringLiteral("Old"));
        cart->Event_DropObject(fileDrop(sound(QStringLiteral("new.wav"), 5.0)));
        c.change();
        // Read after the change, so that the expected file is whatever the change itself left in
        // the cart.
        const QString changed = cart->file;
        copiesDone();
        EXPECT_EQ(cart->file, changed) << c.name;
        EXPECT_EQ(cart->title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_TRUE(managedFiles().isEmpty()) << c.name << ": the unused copy was left";
    }
}

TEST_F(CartDropTest, OfTwoDropsWhoseCopiesAreUnderWayTheLastIsTaken)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    cart->Event_DropObject(fileDrop(sound(QStringLiteral("wrong.wav"), 5.0)));
    cart->Event_DropObject(fileDrop(sound(QStringLiteral("right.wav"), 5.0)));
    copiesDone();
    EXPECT_EQ(cart->title, QStringLiteral("right.wav"));
    // Exactly one file may remain, the one the cart uses; the copy of wrong.wav has to be gone as
    // well.
    EXPECT_EQ(managedFiles(), QStringList{QFileInfo(cart->file).fileName()});
}

TEST_F(CartDropTest, ACartGoneBeforeItsCopyIsMadeLeavesNoCopy)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    other->Event_DropObject(fileDrop(sound(QStringLiteral("bed.wav"), 5.0)));
    // The cart is destroyed with its copy under way. Finishing the copy must then not touch the
    // cart, and the file has no owner left and must go.
    other.reset();
    copiesDone();
    EXPECT_TRUE(managedFiles().isEmpty());
}

TEST_F(CartDropTest, TheCartsOwnManagedCopyDroppedAgainIsNotLost)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    cart->Event_DropObject(fileDrop(sound(QStringLiteral("bed.wav"), 5.0)));
    copiesDone();
    const QString copy = cart->file;
    // The dropped file is also the managed copy being replaced. Deleting the old copy as after any
    // other drop would remove the source itself. Both paths are checked below, so the cart may
    // keep the file or take a new copy.
    cart->Event_DropObject(fileDrop(copy));
    copiesDone();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(cart->file));
    EXPECT_TRUE(cart->hasPlayer());
}

TEST_F(CartDropTest, WhileLockedADropOnlyShowsTheMessage)
{
    load(60.0);
    const QString before = cart->file;
    app().setPreference(&Preferences::prefsDisallowChanges, true);
    cart->Event_DropObject(fileDrop(sound(QStringLiteral("other.wav"), 5.0)));
    other->Event_DropObject(cartDrop(3, 7, false));
    // One message for the file drop and one for the cart drop.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(cart->file, before);
    EXPECT_TRUE(other->file.isEmpty());
}

TEST_F(CartDropTest, ACartDroppedOnAnotherIsExchangedWithIt)
{
    load(60.0);
    cart->title = QStringLiteral("Dragged");
    other->title = QStringLiteral("Target");
    other->alreadyPlayed = true;
    // The call is made on the target, and the drop names the source: rack 3, slot 7 is cart.
    // Without Shift the two change places.
    other->Event_DropObject(cartDrop(3, 7, false));
    EXPECT_EQ(other->title, QStringLiteral("Dragged"));
    EXPECT_EQ(cart->title, QStringLiteral("Target"));
    EXPECT_TRUE(other->hasPlayer());
    // The target had no file, so the source slot ends up without a player.
    EXPECT_FALSE(cart->m);
    EXPECT_FALSE(other->alreadyPlayed) << "the target slot's played mark is cleared";
    EXPECT_TRUE(cart->alreadyPlayed) << "the mark moved with the target's cart";
}

TEST_F(CartDropTest, WithShiftTheDraggedCartIsCopiedOntoTheTarget)
{
    load(60.0);
    cart->title = QStringLiteral("Dragged");
    // The target gets a file of its own first, so the copy has to replace something.
    load(30.0, other.get());
    SoundPlayer* sourcePlayer = cart->m.get();
    other->Event_DropObject(cartDrop(3, 7, true));
    EXPECT_EQ(other->title, QStringLiteral("Dragged"));
    EXPECT_EQ(other->file, cart->file);
    EXPECT_TRUE(other->hasPlayer());
    // The copy needs its own player, or playing and stopping one cart would act on the other.
    EXPECT_NE(other->m.get(), sourcePlayer);
    EXPECT_EQ(cart->m.get(), sourcePlayer) << "the source is not changed";
}

TEST_F(CartDropTest, ACartCopiedOntoItselfKeepsItsPlayerAndItsManagedFile)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    cart->Event_DropObject(fileDrop(sound(QStringLiteral("bed.wav"), 5.0)));
    copiesDone();
    const QString copy = cart->file;
    SoundPlayer* player = cart->m.get();
    cart->alreadyPlayed = true;
    // Slot 7 is this cart, so source and target are the same object. Clearing the target before
    // copying would lose the player and delete the managed file. The played mark is still cleared,
    // as for any target.
    cart->Event_DropObject(cartDrop(3, 7, true));
    EXPECT_EQ(cart->file, copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(cart->m.get(), player);
    EXPECT_FALSE(cart->alreadyPlayed);
}

TEST_F(CartDropTest, CartDataNamingNoOpenRackChangesNothing)
{
    load(60.0);
    cart->title = QStringLiteral("Stays");
    // A drop names its cart by numbers alone, so they may lead to no cart. Both the exchange and
    // the copy must then leave the target as it was.
    const struct {
        const char* name;
        int rack, slot;
        bool shift;
    } cases[] = {
        {"rack without a window", 4, 7, false},
        {"slot out of range", 3, 75, false},
        {"copy from a rack without a window", 4, 7, true},
    };
    for (const auto& c : cases) {
        cart->Event_DropObject(cartDrop(c.rack, c.slot, c.shift));
        EXPECT_EQ(cart->title, QStringLiteral("Stays")) << c.name;
        EXPECT_TRUE(cart->hasPlayer()) << c.name;
    }
}

TEST_F(CartDropTest, OnlyLocalFilesAndCartDataFromThisProgramAreTaken)
{
    auto* data = new QMimeData;
    // The web address comes first and the local file second. Only the first item counts, so no
    // file is taken, although a usable one follows.
    data->setUrls(
        {QUrl(QStringLiteral("https://example.org/a.wav")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.wav"))});
    // The numbers are those of a cart that exists, so the reference is refused for where the drag
    // came from and not for what it says.
    data->setData(CartDragData::mimeType, "3 7");
    QDropEvent fromOutside(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::ShiftModifier);
    const CartDrop drop = CartClass::DropOf(fromOutside);
    EXPECT_TRUE(drop.file.isEmpty()) << "the first item is not a local file";
    EXPECT_FALSE(drop.cart) << "a drag of another program carries no cart";
    EXPECT_TRUE(drop.shift);

    // The event keeps a pointer to data, so the new list is seen by the next call of DropOf
    // without building another event.
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b.wav"))});
    EXPECT_EQ(CartClass::DropOf(fromOutside).file, QStringLiteral("/tmp/b.wav"));
    // The event does not own its mime data, so it is freed here, after the last use of the event.
    delete data;
}

// A file manager told "move" deletes the operator's original, and one whose
// drop is still open while a message box waits is held as long.
TEST_F(CartDropTest, AFileDropIsAnsweredAsACopyAndItsMessageShowsAfterTheDrop)
{
    const QString picture = writeSoundlessFiles(home() + QStringLiteral("/drops")).constFirst();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    // The source proposes a move, and each of the three answers must still be a copy.
    EXPECT_EQ(answersToAMoveProposal(*cart, data), "copy|copy|copy");
    EXPECT_TRUE(messages.shown.isEmpty()) << "a message was shown inside the drop";
    // The refusal is left to the event loop, so it appears only when events are processed, after
    // the drop has been answered.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].endsWith(QStringLiteral(" is not a sound file that can be played.")));

    const QString bed = sound(QStringLiteral("bed.wav"), 5.0);
    data.setUrls({QUrl::fromLocalFile(bed)});
    EXPECT_EQ(answersToAMoveProposal(*cart, data), "copy|copy|copy");
    QCoreApplication::processEvents();
    EXPECT_EQ(cart->file, bed);
    EXPECT_TRUE(QFileInfo::exists(bed));
}

} // namespace
