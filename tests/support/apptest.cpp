/*
 * Points HOME and the XDG folders at a temporary folder before a test, builds an App there and
 * puts the saved values back afterwards. The App is given pointers to the fixture's fakes, so what
 * they record, like the count of exit requests, outlasts a restart. SetUp only constructs the App;
 * a test runs the start-up itself through one of the helpers.
 */
#include "support/apptest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void AppTest::SetUp()
{
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    savedData_ = qgetenv("XDG_DATA_HOME");
    QDir(home_.path()).mkpath(QStringLiteral(".config"));
    QDir(home_.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(home_.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home_.path() + QStringLiteral("/runtime")).toUtf8());
    // The desktop's trash, where managed copies go, is the scratch home's.
    qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/.local/share")).toUtf8());
    restartApp();
}

void AppTest::TearDown()
{
    // The App goes while the variables still name the scratch folders, so its destruction cannot
    // look up the real ones.
    application.reset();
    qputenv("HOME", savedHome_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    qputenv("XDG_DATA_HOME", savedData_);
}

void AppTest::restartApp()
{
    // Destroyed first, because the assignment alone would build the new App while the old one
    // still lived.
    application.reset();
    application = std::make_unique<App>(&messages, &keyboard);
    application->setExitEventLoop([this] { ++exitRequests; });
}

QString AppTest::writeFile(const QString& path, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

void AppTest::startUp()
{
    application->Event_Open();
    finishOpeningRacks();
}

void AppTest::finishOpeningRacks()
{
    while (application->OpenNextRackOfTheLastRun()) {
    }
}

void AppTest::startWithoutRacks()
{
    keyboard.shift = keyboard.control = true;
    startUp();
    application->ShowStartupMessages();
    keyboard.shift = keyboard.control = false;
    // Only this exact text is dropped; other start-up messages stay for the test to check.
    messages.shown.removeAll(
        QStringLiteral("Shift and Control are pressed. The racks will not be automatically opened"));
}
