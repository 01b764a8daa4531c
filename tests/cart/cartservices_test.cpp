/*
 * Starts a cart in three ways and checks that the application's serial output goes up. The fixture
 * opens a port made by a fake factory, so no real line is needed.
 */
#include "cart/carttestsupport.h"
#include "remote/tallyportregistry.h"
#include "support/fakeseriallines.h"

#include <gtest/gtest.h>

// The tally lamp comes on with every start of a cart.
class CartServicesTest : public CartTest {
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        log->ports = {QStringLiteral("ttyUSB0")};
        // The factory and both preferences are set before the port is opened.
        application->setTallyPortFactory(&ports);
        application->setPreference(&Preferences::prefsUseSerialPort, true);
        application->setPreference(&Preferences::ourSerialPort, QStringLiteral("ttyUSB0"));
        application->OpenOurSerialPort();
    }
    std::shared_ptr<FakeSerialLog> log = std::make_shared<FakeSerialLog>();
    FakeTallyPortFactory ports{log};
};

TEST_F(CartServicesTest, EveryStartRaisesTheTally)
{
    enum Start { Play, PlayFrom, Resume };
    struct Case {
        const char* name;
        Start start;
    };
    for (const Case& c : {Case{"play", Play}, Case{"play from a point", PlayFrom}, Case{"resume", Resume}}) {
        load();
        if (c.start == Resume) {
            cart->Play();
            cart->PausePlaying();
        }
        // The Play that prepares the resume case comes before this line, so lowering the output
        // here leaves only the start under test to raise it.
        application->SetSerialOutput(false);
        if (c.start == Play)
            cart->Play();
        else if (c.start == PlayFrom)
            cart->PlayFrom(1.0, false);
        else
            cart->PausePlaying();
        EXPECT_TRUE(application->lastSerialOutputValue()) << c.name;
        cart->ForceStopPlaying();
    }
}
