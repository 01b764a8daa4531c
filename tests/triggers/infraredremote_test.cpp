/*
 * Feeds button numbers into an InfraredRemote through a fake set of buttons and counts the arrow
 * and enter signals that come out. The fake belongs to the remote under test, while the fixture
 * keeps a plain pointer to press its buttons and read its state.
 */
#include "support/apptest.h"
#include "support/fakeremotebuttons.h"
#include "triggers/infraredremote.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// One button and what its press should send; an empty arrow stands for no arrow signal.
struct ButtonCase {
    const char* name;
    int button;
    QString arrow;
    bool enter;
};

class InfraredRemoteTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto owned = std::make_unique<FakeRemoteButtons>();
        // The pointer is taken before ownership moves into the remote, and it is valid just as
        // long as the remote exists.
        buttons = owned.get();
        remote = std::make_unique<InfraredRemote>(std::move(owned));
        QObject::connect(remote.get(), &InfraredRemote::frontRackArrowKey, [this](const QString& key) { arrows << key; });
        QObject::connect(remote.get(), &InfraredRemote::frontRackEnterKey, [this] { ++enters; });
    }

    void TearDown() override
    {
        // Destroying the remote also ends its connections, whose lambdas write to this fixture's
        // members.
        remote.reset();
        AppTest::TearDown();
    }

    FakeRemoteButtons* buttons = nullptr;
    std::unique_ptr<InfraredRemote> remote;
    QStringList arrows;
    int enters = 0;
};
} // namespace

TEST_F(InfraredRemoteTest, PressesOfTheFiveButtonsActAsArrowsAndReturn)
{
    const ButtonCase cases[] = {
        {"left", 64, QString(QChar(28)), false},
        {"right", 32, QString(QChar(29)), false},
        {"plus", 2, QString(QChar(30)), false},
        {"minus", 4, QString(QChar(31)), false},
        {"play", 16, QString(), true},
        {"menu", 8, QString(), false},
        {"an unknown button", 1, QString(), false},
    };
    for (const ButtonCase& c : cases) {
        // Cleared for each button, so a signal left over from the previous row cannot satisfy this
        // one.
        arrows.clear();
        enters = 0;
        buttons->press(c.button);
        EXPECT_EQ(arrows, c.arrow.isEmpty() ? QStringList() : QStringList{c.arrow}) << c.name;
        EXPECT_EQ(enters, c.enter ? 1 : 0) << c.name;

        // The totals are compared again without clearing, so a release that sent anything would
        // raise them above the press's count.
        buttons->release(c.button);
        EXPECT_EQ(arrows.size(), c.arrow.isEmpty() ? 0 : 1) << c.name << ": a release does nothing";
        EXPECT_EQ(enters, c.enter ? 1 : 0) << c.name << ": a release does nothing";
    }
}

TEST_F(InfraredRemoteTest, ListeningAndExclusiveModeReachTheRemote)
{
    EXPECT_TRUE(remote->remoteAvailable());
    remote->startListening();
    remote->setOpenInExclusiveMode(true);
    EXPECT_TRUE(buttons->listening);
    EXPECT_TRUE(buttons->exclusive);
    EXPECT_TRUE(remote->openInExclusiveMode());
    remote->stopListening();
    EXPECT_FALSE(buttons->listening);

    // Changed after the first answer was true, so the second check shows that availability is
    // asked of the buttons again and not remembered.
    buttons->found = false;
    EXPECT_FALSE(remote->remoteAvailable());
}
