/*
 * Checks what happens to two carts when one is swapped with or copied onto the other. A swap
 * exchanges the properties marked as moving with the cart, along with the player, while the slot
 * keeps the rest; a copy leaves the source as it was and gives the destination a player of its
 * own. Calls go through the application, which finds carts by rack and slot in the fixture's slot
 * table. The fake racks record changes to their queues, and the recorder keeps the CART lines
 * asked for.
 */
#include "cart/cartproperties.h"
#include "cart/carttestsupport.h"
#include "remote/clientsocket.h"
#include "remote/fakeremoterackaccess.h"
#include "remote/remotecartchanges.h"

#include <QFileInfo>

namespace {

// Remembers which carts a CART line was asked for, in order.
class CartLineRecorder : public FakeRemoteRackAccess {
public:
    std::optional<RemoteCartSnapshot> Cart(int rackNum, int cartNum) override
    {
        // Notes the request and answers with no snapshot, as the tests look at which carts are
        // asked for and in what order, not at the line's content.
        lines << QPair<int, int>(rackNum, cartNum);
        return std::nullopt;
    }
    QList<QPair<int, int>> lines;
};

// Slot 7 and 9 of rack 3, and slot 2 of rack 5, which shows its carts at size 1.
class CartTransferTest : public CartTest {
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        // Keeps managed copies inside the test's own home folder.
        app().setOurSandboxFilesFolder(home() + QStringLiteral("/VelmoraFiles"));
        otherRack.rackIndex = 5;
        b = makeCart(9);
        c = std::make_unique<CartClass>(&canvas);
        c->SetUpNewSlot(&otherRack, 2);
        c->SetCartSize(1);
        // Just these three slots hold a cart; other addresses, such as rack 4 slot 0, are used
        // below as slots without one.
        slots_.put(3, 7, cart.get());
        slots_.put(3, 9, b.get());
        slots_.put(5, 2, c.get());
        application->setCartSlots(&slots_);
        // The socket is built from changes and turns, so both are declared before it as members
        // and outlive it.
        remoteClient = std::make_unique<ClientSocket>(changes, turns);
        app().setRemoteSocket(remoteClient.get());
    }

    void TearDown() override
    {
        // The application must let go of the socket before the socket is destroyed, and the extra
        // carts go before the base fixture, whose canvas they may still use.
        app().setRemoteSocket(nullptr);
        remoteClient.reset();
        b.reset();
        c.reset();
        CartTest::TearDown();
    }

    // Takes every property in the order of the table, so that position i in two snapshots is the
    // same property and can be compared with the table's row i.
    static QVariantList values(const CartClass& x)
    {
        QVariantList all;
        for (const CartProperty& p : CartProperties::all())
            all << p.value(x);
        return all;
    }

    FakeRackServices otherRack;
    FakeCartSlots slots_;
    std::unique_ptr<CartClass> b, c;
    CartLineRecorder remote;
    RemoteCartChanges changes;
    RemoteInputTurns turns;
    std::unique_ptr<ClientSocket> remoteClient;
};

TEST_F(CartTransferTest, SwapMovesTheCartAndLeavesTheSlot)
{
    load(60.0);
    cart->title = QStringLiteral("First");
    cart->MidiNote = 1060;
    cart->MidiNoteChannel = 2;
    cart->LogFilePlay = true;
    cart->highlight = true;
    b->title = QStringLiteral("Second");
    b->MidiNoteChannel = -1;
    // Copies taken before the swap; afterwards the carts themselves can no longer tell what each
    // of them held.
    const QVariantList beforeA = values(*cart), beforeB = values(*b);
    app().RackCartSwap(3, 7, 3, 9, false);
    const QVariantList afterA = values(*cart), afterB = values(*b);
    const auto& table = CartProperties::all();
    // Goes over the whole property table instead of a chosen few, so a property added later is
    // checked too: marked MovesWithCart it must have changed sides, otherwise it must have stayed.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (QByteArray(table[i].name) == "drawingTitle" || QByteArray(table[i].name) == "hotkeyTextSize"
            || QByteArray(table[i].name) == "titleFontSize")
            continue; // laid out again for the slot
        const bool moves = table[i].in(MovesWithCart);
        EXPECT_EQ(afterA[i], moves ? beforeB[i] : beforeA[i]) << table[i].name;
        EXPECT_EQ(afterB[i], moves ? beforeA[i] : beforeB[i]) << table[i].name;
    }
    // The note and its channel part ways here: 1060 arrives from the first cart, whose channel 2
    // does not come along, so the slot keeps its own -1.
    EXPECT_EQ(b->MidiNote, 1060);
    EXPECT_EQ(b->MidiNoteChannel, -1) << "the channel stays with the slot";
    EXPECT_TRUE(cart->LogFilePlay) << "the log flag stays with the slot";
    EXPECT_TRUE(cart->highlight);
    EXPECT_EQ(b->drawingTitle, QStringLiteral("First"));
    EXPECT_EQ(cart->drawingTitle, QStringLiteral("Second"));
}

TEST_F(CartTransferTest, APlayingCartGoesOnPlayingInItsNewSlot)
{
    load(60.0);
    cart->Play();
    // Kept to compare identity: the same player object has to turn up in the new slot, because a
    // freshly made one would interrupt the sound.
    SoundPlayer* player = cart->m.get();
    app().HandleRackCartSwap(CartDragRef{3, 7}, 5, 2);
    EXPECT_EQ(c->m.get(), player);
    EXPECT_TRUE(c->playing);
    EXPECT_TRUE(sounding(*c));
    // The exchange runs both ways, so the source takes over the emptiness of the other cart: no
    // player, title or file.
    EXPECT_FALSE(cart->m);
    EXPECT_TRUE(cart->title.isEmpty());
    EXPECT_TRUE(cart->file.isEmpty());
    EXPECT_EQ(c->cartSize, 1) << "each control keeps its size";
    // The size stays with the control and the title is fitted to it, giving 14 in the cart of size
    // 1 and 12 in the other.
    EXPECT_EQ(c->titleFontSize, 14) << "laid out for its new slot";
    EXPECT_EQ(cart->titleFontSize, 12);
    EXPECT_EQ(c->rackNum, 5);
    EXPECT_EQ(c->cartNum, 2);
}

TEST_F(CartTransferTest, InAndOutPointsAreExchangedExactly)
{
    cart->startOffset = 12;
    // The fractions are sums of powers of two, which doubles hold exactly, so the sums below can
    // be compared for equality: 12 and 0.25 must come back as 12.25.
    cart->startOffsetFraction = 0.25;
    cart->endOffset = 1;
    cart->endOffsetFraction = 0.125;
    b->startOffset = 3;
    b->startOffsetFraction = 0.5;
    app().RackCartSwap(3, 7, 3, 9, true);
    EXPECT_EQ(cart->startOffset + cart->startOffsetFraction, 3.5);
    EXPECT_EQ(b->startOffset + b->startOffsetFraction, 12.25);
    EXPECT_EQ(b->endOffset + b->endOffsetFraction, 1.125);
}

TEST_F(CartTransferTest, SwapSendsTheTargetsCartLineThenTheSources)
{
    app().HandleRackCartSwap(CartDragRef{3, 7}, 3, 9);
    // The drag went from slot 7 to slot 9, so slot 9 comes first. The order counts here, as the
    // recorder keeps the lines in sequence.
    EXPECT_EQ(remote.lines, (QList<QPair<int, int>>{{3, 9}, {3, 7}}));
    remote.lines.clear();
    app().RackCartSwap(3, 7, 3, 7, false);
    EXPECT_EQ(remote.lines, (QList<QPair<int, int>>{{3, 7}, {3, 7}})) << "a cart swapped with itself";
}

TEST_F(CartTransferTest, TheQueueFollowsTheCarts)
{
    cart->queueNumber = 1;
    app().RackCartSwap(3, 7, 3, 9, false);
    // Within one rack the queue is told once to exchange cells 7 and 9, and nothing is taken out
    // of it.
    EXPECT_EQ(rack.exchangedCells, (QList<QPair<int, int>>{{7, 9}})) << "one rack: the queue swaps its slots";
    EXPECT_EQ(b->queueNumber, 1);
    EXPECT_TRUE(rack.unqueued.isEmpty());

    // Starts from slot 9, where the first swap has put the queued cart.
    app().RackCartSwap(3, 9, 5, 2, false);
    EXPECT_EQ(rack.unqueued, QList<int>{9}) << "leaving its rack, the cart leaves its queue";
    EXPECT_TRUE(otherRack.unqueued.isEmpty()) << "the other cart was not queued";
}

TEST_F(CartTransferTest, ACopyHasItsOwnPlayerAndStartsIdle)
{
    load(60.0);
    cart->title = QStringLiteral("Source");
    cart->startOffset = 4;
    cart->startOffsetFraction = 0.75;
    cart->MidiNote = 1060;
    cart->hotkey = QStringLiteral("q");
    cart->queueNumber = 2;
    c->MidiNoteChannel = 4;
    cart->volume = 180;
    cart->Play();
    // The tick moves the fade on, so the source is playing, fading and queued at the moment of
    // copying. Any of that running state carried over would show in the checks below.
    cart->Fade();
    rackPlaybackTick({cart.get()});
    SoundPlayer* sourcePlayer = cart->m.get();

    app().RackCartCopy(3, 7, 5, 2, true);
    EXPECT_EQ(c->title, QStringLiteral("Source"));
    EXPECT_EQ(c->file, cart->file) << "without managed copies both name the file";
    // Stops the test here if there is no player, since the following lines go through the pointer.
    ASSERT_TRUE(c->hasPlayer());
    EXPECT_NE(c->m.get(), sourcePlayer);
    EXPECT_EQ(c->m->file, c->file);
    EXPECT_FALSE(c->playing);
    EXPECT_FALSE(c->fading);
    EXPECT_FALSE(sounding(*c));
    EXPECT_EQ(c->volume, 180) << "the source's volume, not its passing fade level";
    EXPECT_EQ(c->queueNumber, 0);
    // The in point is copied whole, 4 and 0.75, while the queue number 2 is not.
    EXPECT_EQ(c->startOffset + c->startOffsetFraction, 4.75);
    EXPECT_EQ(c->MidiNote, 1060);
    EXPECT_EQ(c->MidiNoteChannel, 4) << "the slot's channel";
    EXPECT_EQ(c->titleFontSize, 14);
    EXPECT_EQ(cart->m.get(), sourcePlayer);
    EXPECT_TRUE(cart->playing) << "the source is untouched";

    c->ForceStopPlaying();
    EXPECT_TRUE(sounding(*cart)) << "stopping the copy leaves the source playing";
    // A swap changes two carts and sends two lines; a copy leaves its source alone and needs one.
    EXPECT_EQ(remote.lines, (QList<QPair<int, int>>{{5, 2}})) << "one CART line, for the destination";
}

TEST_F(CartTransferTest, WithManagedCopiesACopyGetsADuplicateOfTheFile)
{
    app().setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    load(5.0);
    app().RackCartCopy(3, 7, 3, 9, false);
    // Three checks together make it a duplicate: another path, located in the managed folder, with
    // the same size as the source.
    EXPECT_NE(b->file, cart->file);
    EXPECT_EQ(QFileInfo(b->file).absolutePath(), QFileInfo(app().ourSandboxFilesFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(b->file).size(), QFileInfo(cart->file).size());
    EXPECT_EQ(b->title, cart->title);
    EXPECT_TRUE(b->hasPlayer());
}

TEST_F(CartTransferTest, CopyingAnEmptyCartEmptiesTheDestination)
{
    // The source in slot 7 stays empty; the sound goes into the destination, so there is something
    // to clear.
    load(30.0, b.get());
    b->queueNumber = 1;
    app().RackCartCopy(3, 7, 3, 9, false);
    EXPECT_TRUE(b->file.isEmpty());
    EXPECT_FALSE(b->m);
    EXPECT_TRUE(b->title.isEmpty());
    EXPECT_EQ(rack.unqueued, QList<int>{9}) << "a queued destination leaves the queue";
}

TEST_F(CartTransferTest, SlotsWithoutACartAreLeftAlone)
{
    load(60.0);
    // One address names a rack without carts and the other a slot without one. Both calls must end
    // before touching the source or sending a CART line.
    app().RackCartSwap(3, 7, 4, 0, true);
    app().RackCartCopy(3, 7, 3, 80, true);
    EXPECT_TRUE(cart->hasPlayer());
    EXPECT_TRUE(remote.lines.isEmpty());
}

} // namespace
