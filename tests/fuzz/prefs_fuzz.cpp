// Feeds arbitrary bytes to the preferences reader as the preferences file,
// then writes the settings it read back out.
#include "../support/fakes.h"
#include "app/app.h"
#include "app/lockpassword.h"
#include "fuzzcheck.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

// Removed at exit, with the file in it.
std::unique_ptr<QTemporaryDir> config;
FakeMessageBoxes* messages = nullptr;
App* theApp = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // App owns the menu bar's actions, which need the GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    // In memory where the system offers it: the writer's commit syncs to disk,
    // which would otherwise dominate every run.
    const QString memoryFolder = QStringLiteral("/dev/shm");
    config = QFileInfo(memoryFolder).isWritable()
                 ? std::make_unique<QTemporaryDir>(memoryFolder + QStringLiteral("/velmora-prefs-fuzz-XXXXXX"))
                 : std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    // One App for all inputs, as building its menus dominates a run: every
    // field is assigned whenever a file is read, so nothing carries over.
    messages = new FakeMessageBoxes;
    theApp = new App(messages, new FakeKeyboardState);
    // A password kept as typed is hashed on reading; full strength would
    // make every such input take 50 ms.
    theApp->setLockPasswordIterations(1);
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
    messages->shown.clear();
    theApp->ReadPrefs();

    check(theApp->preferences().prefsCartOptionsXpos >= 1 && theApp->preferences().prefsCartOptionsYpos >= 1);
    QVector<bool> seen(51, false);
    for (int i = 0; i < 50; ++i) {
        const qint64 number = theApp->preferences().rackMenuOrder[i];
        check(number >= 1 && number <= 50 && !seen[number]);
        seen[number] = true;
    }
    check(theApp->preferences().prefsLockPwd.isEmpty() || LockPassword::isStoredForm(theApp->preferences().prefsLockPwd));

    const qsizetype shownByReader = messages->shown.size();
    check(shownByReader <= 1);
    theApp->WritePrefs();
    check(messages->shown.size() == shownByReader);
    return 0;
}
