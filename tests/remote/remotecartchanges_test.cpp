/*
 * Marks carts as changed in the fake rack access and checks the bytes that Take hands each
 * subscribed connection. The fake gives up its changed list only once, so changes fetched for one
 * connection have to be kept for the others until they take them too. The connections are bare
 * QObjects, told apart by address.
 */
#include "remote/remotecartchanges.h"

#include "remote/fakeremoterackaccess.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// The times are seconds written as hours, minutes and seconds: 205, 65 and 140 from SetUp give
// 3:25, 1:05 and 2:20. Cart index 5 is printed as 05, not counted from 1.
const QByteArray time0305 = "\rTIME 03 05 00:03:25 00:01:05 00:02:20 1 03\r";
const QByteArray time0306 = "\rTIME 03 06 00:00:00 00:00:00 00:00:00 0 03\r";

class RemoteCartChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        racks.addRack(3, QStringLiteral("Beds"));
        racks.cart(3, 5) = {3, 5, QStringLiteral("Intro"), true, QColor(200, 200, 200), 205, 65, 140, true, {}};
        for (const QObject* connection : {&first, &second})
            changes.Subscribe(connection);
    }

    FakeRemoteRackAccess racks;
    RemoteCartChanges changes;
    QObject first;
    QObject second;
};

TEST_F(RemoteCartChangesTest, EveryConnectionOfARoundIsHandedTheSameBytes)
{
    racks.dirty = {{3, 5}, {3, 6}};
    const QByteArray toFirst = changes.Take(&first, racks);
    const QByteArray toSecond = changes.Take(&second, racks);
    EXPECT_EQ(toFirst, time0305 + time0306);
    EXPECT_EQ(toSecond, toFirst);
    EXPECT_EQ(toSecond.constData(), toFirst.constData()) << "formatted once, shared, not copied per client";
    // Two carts for two connections would be four reads if each Take formatted its own lines.
    EXPECT_EQ(racks.cartReads, 2);
}

TEST_F(RemoteCartChangesTest, AConnectionThatMissedARoundGetsEachChangedCartOnceInOrder)
{
    racks.dirty = {{3, 6}};
    EXPECT_EQ(changes.Take(&first, racks), time0306);
    // Cart 6 changes in both rounds; second, which skipped the first round, still gets one line
    // for it.
    racks.dirty = {{3, 5}, {3, 6}};
    EXPECT_EQ(changes.Take(&first, racks), time0305 + time0306);
    EXPECT_EQ(changes.Take(&second, racks), time0305 + time0306) << "the missed round's line is not repeated";
    EXPECT_TRUE(changes.Take(&second, racks).isEmpty());
    EXPECT_TRUE(changes.Take(&first, racks).isEmpty());
}

TEST_F(RemoteCartChangesTest, ALaterConnectionStartsWithTheNextRound)
{
    racks.dirty = {{3, 5}};
    EXPECT_EQ(changes.Take(&first, racks), time0305);
    QObject third;
    changes.Subscribe(&third);
    EXPECT_TRUE(changes.Take(&third, racks).isEmpty());
    // The line for cart 5 is still waiting for second; unsubscribing drops it.
    changes.Unsubscribe(&second);
    EXPECT_TRUE(changes.Take(&second, racks).isEmpty());
}

} // namespace
