/*
 * Checks which parts the App uses after a test replaces them, and what a restart resets. The first
 * test walks a table of setters and getters and compares the dynamic type of the part in use with
 * the real and the fake type. The other two do the same kind of check for the lock password
 * iterations and for the open tally port.
 */
#include "app/lockpassword.h"
#include "cart/carttestsupport.h"
#include "playlist/playlisttestsupport.h"
#include "support/apptest.h"
#include "support/fakeeditingconfirmation.h"
#include "support/fakeseriallines.h"

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

class AppServicesTest : public AppTest {};

// Each part a test replaces: given a fake, the App hands it out; given null,
// or restarted, it hands out the real one again.
TEST_F(AppServicesTest, AFakeStaysWithItsAppAndNullGoesBackToTheRealPart)
{
    // The setters take plain pointers, so the test keeps ownership of these fakes. Each case ends
    // with a restart that drops its fake, before they go out of scope.
    FakePlaybackClock clock;
    FakeEditingConfirmation confirmation;
    FakeTallyPortFactory ports(std::make_shared<FakeSerialLog>());
    FakeCartSlots cartSlots;
    FakePlaylistPlayerFactory players;
    RecordingDragStarter drags;
    struct Case {
        const char* name;
        std::function<void(App&, bool fake)> give;
        // typeid of a reference to a polymorphic object names the object's own class, so one
        // getter can tell the real part from the fake.
        std::function<const std::type_info&(const App&)> inUse;
        const std::type_info& real;
        const std::type_info& fake;
    };
    // The getters spell out their return type because a deduced one would drop the reference, and
    // type_info cannot be copied.
    const Case cases[] = {
        {"playback clock", [&](App& a, bool fake) { a.setPlaybackClock(fake ? &clock : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.playbackClock()); }, typeid(PlaybackClock),
         typeid(FakePlaybackClock)},
        {"editing confirmation", [&](App& a, bool fake) { a.setEditingConfirmation(fake ? &confirmation : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.editingConfirmation()); },
         typeid(MessageBoxEditingConfirmation), typeid(FakeEditingConfirmation)},
        {"tally ports", [&](App& a, bool fake) { a.setTallyPortFactory(fake ? &ports : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.tallyPortFactory()); }, typeid(QtTallyPortFactory),
         typeid(FakeTallyPortFactory)},
        {"cart slots", [&](App& a, bool fake) { a.setCartSlots(fake ? &cartSlots : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.cartSlots()); }, typeid(AppRackCartSlots),
         typeid(FakeCartSlots)},
        {"playlist players", [&](App& a, bool fake) { a.setPlaylistPlayerFactory(fake ? &players : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.playlistPlayerFactory()); },
         typeid(SoundPlaylistPlayerFactory), typeid(FakePlaylistPlayerFactory)},
        {"cart drags", [&](App& a, bool fake) { a.setCartDragStarter(fake ? &drags : nullptr); },
         [](const App& a) -> const std::type_info& { return typeid(a.cartDragStarter()); }, typeid(QtCartDragStarter),
         typeid(RecordingDragStarter)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inUse(*application), c.real) << c.name;
        c.give(*application, true);
        EXPECT_EQ(c.inUse(*application), c.fake) << c.name;
        c.give(*application, false);
        EXPECT_EQ(c.inUse(*application), c.real) << c.name << ", null given";
        // The fake is given once more so that the restart, and not the null before it, is what
        // brings the real part back.
        c.give(*application, true);
        restartApp();
        EXPECT_EQ(c.inUse(*application), c.real) << c.name << ", restarted";
    }
}

TEST_F(AppServicesTest, TheLockPasswordRoundsAreTunedUnlessATestFixesThemForItsApp)
{
    EXPECT_EQ(application->lockPasswordIterations(), LockPassword::tunedIterations());
    application->setLockPasswordIterations(1000);
    EXPECT_EQ(application->lockPasswordIterations(), 1000);
    // Zero does here what null does for the parts: it ends the fixed value.
    application->setLockPasswordIterations(0);
    EXPECT_EQ(application->lockPasswordIterations(), LockPassword::tunedIterations());
    application->setLockPasswordIterations(1000);
    restartApp();
    EXPECT_EQ(application->lockPasswordIterations(), LockPassword::tunedIterations());
}

// A restart drops the port the serial tally drove: the next start has none
// until it opens one.
TEST_F(AppServicesTest, ARestartedAppHasNoTallyPortYet)
{
    auto log = std::make_shared<FakeSerialLog>();
    log->ports = {QStringLiteral("ttyUSB0")};
    FakeTallyPortFactory ports(log);
    // The fake factory and both preferences are in place before the port is opened, so the port
    // comes from the fake log and not from a device.
    application->setTallyPortFactory(&ports);
    application->setPreference(&Preferences::prefsUseSerialPort, true);
    application->setPreference(&Preferences::ourSerialPort, QStringLiteral("ttyUSB0"));
    application->OpenOurSerialPort();
    // Without an open port at this point, the check after the restart would prove nothing.
    ASSERT_NE(application->tallyPorts().current(), nullptr);
    restartApp();
    EXPECT_EQ(application->tallyPorts().current(), nullptr);
}

} // namespace
