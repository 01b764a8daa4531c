/*
 * Follows a cart slot from creation through resizing to clearing. A test changes a cart from the
 * shared fixture, then reads the cart's own fields, the rack's record, the log or the disk.
 * Clearing gets the closest look, because one ClearCart call has to end a sounding player, write
 * its log line, leave the rack's queue and drop a managed sound copy, and these effects are tested
 * one at a time.
 */
#include "cart/carttestsupport.h"

#include <QDir>
#include <QFile>

namespace {

using CartLifecycleTest = CartTest;

TEST_F(CartLifecycleTest, ANewSlotHasTheRacksSetUp)
{
    EXPECT_EQ(cart->wind, &rack);
    EXPECT_EQ(cart->cartNum, 7);
    EXPECT_EQ(cart->rackNum, 3);
    EXPECT_EQ(cart->xPos, 2);
    EXPECT_EQ(cart->yPos, 1);
    EXPECT_EQ(cart->cartSize, 0);
    EXPECT_EQ(cart->cartMode, 1);
    EXPECT_EQ(cart->fadeRate, 1);
    EXPECT_EQ(cart->volume, 255);
    EXPECT_EQ(cart->buttonColor, QColor(200, 200, 200));
    EXPECT_EQ(cart->textColor, QColor(0, 0, 0));
    EXPECT_EQ(cart->titleFontSize, 12);
    EXPECT_EQ(cart->hotkeyTextSize, 14);
    EXPECT_EQ(cart->geometry(), QRect(2 * 190 + 20, 45 + 56, 190, 45));
    EXPECT_TRUE(cart->acceptDrops());
    EXPECT_TRUE(cart->file.isEmpty());
    EXPECT_FALSE(cart->m);
}

// The place follows from the slot and the cell size in a grid five carts wide. Slot 74 is column 4
// of row 14, so at size 1 it sits at 4 * 237 + 20 = 968 and 14 * 56 + 56 = 840. Code 3 gets the
// same cell as code 0.
TEST_F(CartLifecycleTest, TheSizeCodeSetsTheSizePlaceAndTriangle)
{
    const struct {
        qint64 size;
        int slot;
        QRect geometry;
        QPolygonF triangle;
    } cases[] = {
        {0, 0, QRect(20, 56, 190, 45), QPolygonF({QPointF(189, 32), QPointF(189, 44), QPointF(176, 44)})},
        {1, 74, QRect(968, 840, 237, 56), QPolygonF({QPointF(236, 43), QPointF(236, 55), QPointF(223, 55)})},
        {2, 6, QRect(337, 131, 317, 75), QPolygonF({QPointF(316, 62), QPointF(316, 74), QPointF(303, 74)})},
        {3, 6, QRect(210, 101, 190, 45), QPolygonF({QPointF(189, 32), QPointF(189, 44), QPointF(176, 44)})},
    };
    for (const auto& c : cases) {
        auto target = makeCart(c.slot);
        target->SetCartSize(c.size);
        EXPECT_EQ(target->cartSize, c.size) << c.size;
        EXPECT_EQ(target->geometry(), c.geometry) << c.size;
        EXPECT_EQ(target->fx, c.triangle) << c.size;
    }
}

TEST_F(CartLifecycleTest, ClearingAPlayingCartStopsItFirstAndMarksItForTheRemoteClients)
{
    load();
    cart->Play();
    ASSERT_TRUE(sounding(*cart));
    // Kept only to compare addresses: ClearCart destroys the player, so this pointer must not be
    // dereferenced afterwards.
    SoundPlayer* player = cart->m.get();
    const qsizetype livePlayers = SoundPlayer::existing().size();
    cart->ClearCart();
    EXPECT_FALSE(SoundPlayer::existing().contains(player));
    EXPECT_EQ(SoundPlayer::existing().size(), livePlayers - 1);
    EXPECT_FALSE(cart->playing);
    EXPECT_TRUE(cart->file.isEmpty());
    EXPECT_TRUE(cart->clientSocketDirty);
}

TEST_F(CartLifecycleTest, ClearingAPlayingCartWritesItsLogLine)
{
    logEverything();
    load();
    cart->LogFilePlay = true;
    cart->Play();
    render(0.2);
    cart->ClearCart();
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(CartLifecycleTest, ClearingAQueuedCartTakesItOutOfTheRacksQueue)
{
    cart->queueNumber = 2;
    cart->ClearCart();
    EXPECT_EQ(rack.unqueued, QList<int>{7});
    EXPECT_EQ(cart->queueNumber, 0);
    // This second cart was never queued, so the rack's list must keep its single entry for slot 7
    // and gain no 9.
    auto idle = makeCart(9);
    idle->ClearCart();
    EXPECT_EQ(rack.unqueued, QList<int>{7}) << "a cart not in the queue is not unqueued";
}

TEST_F(CartLifecycleTest, ClearingDeletesAManagedCopyOnly)
{
    application->setPreference(&Preferences::prefsCopyFilesToOurSpecialFolder, true);
    application->setOurSandboxFilesFolder(home() + QStringLiteral("/VelmoraFiles"));
    QDir().mkpath(application->ourSandboxFilesFolder());
    const struct {
        const char* name;
        QString file;
        bool deleted;
    } cases[] = {
        {"managed copy", sound(QStringLiteral("VelmoraFiles/ABCD.wav"), 1.0), true},
        {"a file elsewhere", sound(QStringLiteral("mine.wav"), 1.0), false},
    };
    for (const auto& c : cases) {
        cart->SetFile(c.file, QStringLiteral("x"));
        cart->ClearCart();
        // Deletions are completed by this separate call, so the disk is checked only after it.
        application->FinishSandboxDeletions();
        EXPECT_EQ(!QFile::exists(c.file), c.deleted) << c.name;
    }
}

} // namespace
