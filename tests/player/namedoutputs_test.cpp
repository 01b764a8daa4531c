/*
 * Checks that an output device is held open while something names it: a cart of an open rack, a
 * playlist window or the preferences. Each test lets one of these name the second offline device,
 * asks the engine, takes the name away and asks again.
 */
#include "platform/audio/audioengine.h"
#include "player/outputdevices.h"
#include "playlist/playlistwindow.h"
#include "support/rackfixture.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

const QString secondName = QStringLiteral("Offline Output B");
const QString secondUid = QStringLiteral("offline-b");

} // namespace

// The offline engine's two devices listed; its outputs open as they do in the program.
class NamedOutputsTest : public RackTest {
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        application->setOutputDevices(new OutputDevices(application.get()));
        application->outputDevices()->FindOutputComponents();
    }

    void TearDown() override
    {
        RackTest::TearDown();
        // The engine is one instance for the whole process and outlasts the fixture, so outputs
        // still held would reach the next test.
        AudioEngine::instance().keepOutputsOpen({});
    }

    // Once the events of the moment are handled.
    static bool open(const QString& uid)
    {
        QCoreApplication::sendPostedEvents();
        return AudioEngine::instance().isOutputOpen(uid);
    }
};

TEST_F(NamedOutputsTest, ACartsOwnDeviceOpensWhenItsRackIsReadAndClosesWithTheRack)
{
    RackWindow* rack = openRack(0);
    rack->cart(4)->soundOutputDevice = secondName;
    // The name has to be stored before the window goes, since the second openRack reads it back.
    ASSERT_TRUE(rack->WriteRack(false));
    delete rack;
    EXPECT_FALSE(open(secondUid)) << "nothing names it";

    openRack(0);
    EXPECT_TRUE(open(secondUid)) << "opened as the rack is read, before any play";
    delete application->racks()[0];
    EXPECT_FALSE(open(secondUid));
}

TEST_F(NamedOutputsTest, ADeviceChosenForAPlaylistOpensAtOnceAndClosesWithTheList)
{
    auto* list = new PlayListWindow;
    list->SetSoundOutputDevices();
    // For a missing name findText gives -1, and setting that index would clear the menu instead of
    // choosing a device.
    ASSERT_GE(list->PopupSoundOutputDevice->findText(secondName), 0);
    list->PopupSoundOutputDevice->setCurrentIndex(list->PopupSoundOutputDevice->findText(secondName));
    list->PopupSoundOutputDevice_Change();
    EXPECT_TRUE(open(secondUid));
    delete list;
    EXPECT_FALSE(open(secondUid));
}

TEST_F(NamedOutputsTest, TheDeviceOfThePreferencesIsKeptOpen)
{
    application->setPreference(&Preferences::soundOutputDevice, secondName);
    application->OutputNamesChanged();
    EXPECT_TRUE(open(secondUid));
    application->setPreference(&Preferences::soundOutputDevice, QString());
    application->OutputNamesChanged();
    EXPECT_FALSE(open(secondUid));
}
