#pragma once

#include "cart/cartclass.h"
#include "player/playertestsupport.h"
#include "rack/rackscreens.h"
#include "rack/rackwindow.h"
#include "rackfile/rackloader.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRect>

// Screens the test lays out; the first is the main screen.
class FakeRackScreens : public RackScreens {
public:
    QList<Screen> screens() const override { return list; }
    QList<Screen> list{{QRect(0, 0, 1920, 1200), QRect(0, 25, 1920, 1175)}};
};

// An App with its racks, backups and managed-files folders in Documents, the
// offline audio engine, a fake clock and screens, and rack windows opened as
// the program opens them. Every rack window is destroyed before the App.
class RackTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        application->setRackScreens(&screens);
        application->setNumRacks(50);
        for (int i = 0; i < 50; ++i) {
            application->setRackName(i, QStringLiteral("Untitled ") + QString::number(i + 1));
            application->setRackAtMenuPosition(i, i + 1);
        }
        application->setOurRacksFolder(documents() + QStringLiteral("/VelmoraRacks"));
        application->setOurBackupRacksFolder(application->ourRacksFolder() + QStringLiteral("/Backups"));
        application->setOurSandboxFilesFolder(documents() + QStringLiteral("/VelmoraFiles"));
        QDir().mkpath(application->ourBackupRacksFolder());
    }

    void TearDown() override
    {
        // Windows closed by a quit are deleted later; they go before the App.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < application->racks().size(); ++i) {
            delete application->racks()[i];
            application->setRack(i, nullptr);
        }
        PlayerTest::TearDown();
    }

    // Rack `index` opened as the Racks menu opens it, its loader left to the test.
    RackWindow* openRack(int index)
    {
        application->OpenRack(index);
        return application->racks()[index];
    }

    // The rack with every cart loaded and its polling loop started.
    RackWindow* openLoadedRack(int index)
    {
        RackWindow* rack = openRack(index);
        finishLoading(*rack);
        return rack;
    }

    // The loader's ticks, each after the sound files it asked for are prepared.
    static void finishLoading(RackWindow& rack)
    {
        for (int tick = 0; tick < 100 && rack.rackLoader && !rack.rackLoader->finished(); ++tick) {
            AudioEngine::instance().waitForPreparations();
            rack.rackLoader->Action();
        }
    }

    QString rackFile(int index) const
    {
        return application->ourRacksFolder() + QStringLiteral("/Rack ") + QString::number(index + 1);
    }

    QByteArray rackFileBytes(int index) const
    {
        QFile stored(rackFile(index));
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    }

    QStringList backups() const { return QDir(application->ourBackupRacksFolder()).entryList(QDir::Files, QDir::Name); }

    FakeRackScreens screens;
};
