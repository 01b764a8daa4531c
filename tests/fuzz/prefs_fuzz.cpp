// Feeds arbitrary bytes to the preferences reader as the preferences file,
// then writes the settings it read back out.
#include "../support/fakes.h"
#include "app/app.h"
#include "app/lockpassword.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* config = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    config = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    // A password kept as typed is hashed on reading; full strength would
    // make every such input take 50 ms.
    LockPassword::setIterations(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = config->filePath(QStringLiteral("VelmoraPrefs"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    FakeMessageBoxes messages;
    FakeKeyboardState keyboard;
    App app(&messages, &keyboard);
    app.ReadPrefs();

    check(app.prefsCartOptionsXpos >= 1 && app.prefsCartOptionsYpos >= 1);
    QVector<bool> seen(51, false);
    for (int i = 0; i < 50; ++i) {
        const qint64 number = app.rackMenuOrder[i];
        check(number >= 1 && number <= 50 && !seen[number]);
        seen[number] = true;
    }
    check(app.prefsLockPwd.isEmpty() || LockPassword::isStoredForm(app.prefsLockPwd));

    app.WritePrefs();
    check(messages.shown.size() <= 1);
    return 0;
}
