/*
 * Feeds bytes one at a time to the state machine that reads remote input and checks the actions
 * that come out. A helper turns the actions into short strings, so a whole exchange can be
 * compared as a list. The tests cover single exchanges, state kept between separate reads, and the
 * limit on collected text.
 */
#include "remote/remoteinputstatemachine.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every action the bytes cause, as "dump", "play R C" or "key HH".
QStringList actionsOf(RemoteInputStateMachine& machine, const QByteArray& bytes)
{
    QStringList actions;
    for (const char byte : bytes) {
        const RemoteInputStateMachine::Action action = machine.Take(byte);
        switch (action.kind) {
        case RemoteInputStateMachine::Action::rackDump:
            actions << QStringLiteral("dump");
            break;
        case RemoteInputStateMachine::Action::playRequest:
            actions << QStringLiteral("play %1 %2").arg(action.request.rackNum).arg(action.request.cartNum);
            break;
        case RemoteInputStateMachine::Action::keyPress:
            // The cast keeps bytes from 0x80 up positive where char is signed. Two padded hex
            // digits make a carriage return read "0d".
            actions << QStringLiteral("key %1").arg(static_cast<uchar>(action.key), 2, 16, QLatin1Char('0'));
            break;
        // Bytes that are only collected leave no trace in the list, so an unfinished request
        // yields an empty one.
        case RemoteInputStateMachine::Action::none:
            break;
        }
    }
    return actions;
}

} // namespace

TEST(RemoteInputStateMachine, BytesBecomeDumpsPlayRequestsAndKeys)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    };
    // The literals are split after \x02 because a hex escape swallows the hex digits that follow
    // it: "\x021" would be a single escape. In the collecting case, the control bytes become part
    // of the rack's text, which is then no number and reads as 0.
    const Case cases[] = {
        {"dump request", "\x01", {"dump"}},
        {"play request",
         "\x02"
         "1 3\r",
         {"play 1 3"}},
        {"keys, CR and Escape included", "a\r\x1b", {"key 61", "key 0d", "key 1b"}},
        {"command bytes are text while collecting", "\x02\x01\x02\x05 7\r", {"play 0 7"}},
        {"line feed after a request is a key",
         "\x02"
         "2 4\r\n",
         {"play 2 4", "key 0a"}},
        {"requests in a row",
         "\x02"
         "1 1\r\x02"
         "2 2\r\x01",
         {"play 1 1", "play 2 2", "dump"}},
        {"unfinished request acts on nothing",
         "\x02"
         "1 3",
         {}},
    };
    for (const Case& c : cases) {
        RemoteInputStateMachine machine;
        EXPECT_EQ(actionsOf(machine, c.bytes), c.expected) << c.name;
    }
}

TEST(RemoteInputStateMachine, StateCarriesOverBetweenReadsAndKeepsTheFinishedRequest)
{
    RemoteInputStateMachine machine;
    EXPECT_TRUE(actionsOf(machine, "\x02").isEmpty());
    EXPECT_EQ(machine.state(), RemoteInputStateMachine::collecting);
    EXPECT_TRUE(actionsOf(machine, "1 3").isEmpty());
    EXPECT_EQ(actionsOf(machine, "\r"), QStringList{"play 1 3"});
    EXPECT_EQ(machine.state(), RemoteInputStateMachine::idle);
    // The closing carriage return is kept in the buffer, the opening \x02 is not. The text stays
    // readable after the request is finished, until the next \x02 clears it.
    EXPECT_EQ(machine.stateBuf(), QByteArray("1 3\r"));
    actionsOf(machine, "\x02");
    EXPECT_TRUE(machine.stateBuf().isEmpty()) << "the next request starts afresh";
}

TEST(RemoteInputStateMachine, CollectedTextStopsGrowingAtTheCap)
{
    RemoteInputStateMachine machine;
    // The carriage return is sent separately below, when the buffer is already full, to show that
    // it still ends the request.
    actionsOf(machine, "\x02"
                       "5 6"
                           + QByteArray(100000, '7'));
    EXPECT_EQ(machine.stateBuf().size(), RemoteInputStateMachine::maxCollectedBytes);
    const QStringList actions = actionsOf(machine, "\r");
    ASSERT_EQ(actions.size(), 1);
    // Only the rack is compared, since the cart's text is a long run of digits cut at the cap.
    EXPECT_TRUE(actions[0].startsWith("play 5 ")) << "what was kept is still read";
    EXPECT_EQ(machine.state(), RemoteInputStateMachine::idle);
}
