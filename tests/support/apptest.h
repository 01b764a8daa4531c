#pragma once

#include "app/app.h"
#include "support/fakes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh App per test, with HOME, the config folder, the runtime folder and
// Documents inside a temporary folder, and dialogs and keys faked.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the App with a new one, as a restart of the program would.
    void restartApp();

    // Start-up with Shift and Control held, so that it opens no rack window,
    // for tests that stand windows of their own in for the racks.
    void startWithoutRacks();
    // Start-up as the program runs it: Event_Open, then the start-up timer's
    // ticks until every rack of the last run is open.
    void startUp();
    void finishOpeningRacks();

    QString home() const { return home_.path(); }
    QString documents() const { return home_.path() + QStringLiteral("/Documents"); }
    QString configFolder() const { return home_.path() + QStringLiteral("/.config"); }
    QString writeFile(const QString& path, const QByteArray& bytes) const;

    FakeMessageBoxes messages;
    int exitRequests = 0; // how often the App asked to end the event loop
    FakeKeyboardState keyboard;
    std::unique_ptr<App> application;

private:
    QTemporaryDir home_;
    QByteArray savedHome_, savedConfig_, savedRuntime_, savedData_;
};
