/*
 * Checks which of the sound server's sinks show up in the preferences' device list. compare() adds
 * a sink, runs this same executable again with --devices and passes its output on. That child runs
 * printListed(), which builds the window and matches its rows against what pactl lists. A separate
 * process is needed because the window takes a QApplication, while the bench already holds its own
 * application object.
 */
#include "devices.h"
#include "quietservices.h"

#include "app/app.h"
#include "player/outputdevices.h"
#include "prefs/prefswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <cstdio>

namespace Devices {
namespace {

QString pactl(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("pactl"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

struct Sink {
    QString name;
    QString description;
};

QList<Sink> sinks()
{
    QList<Sink> found;
    for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("sinks")}).split('\n')) {
        const QString text = line.trimmed();
        // A "Name: " line opens a new sink and the "Description: " line after it fills that sink
        // in; a description before any name is dropped.
        if (text.startsWith(QStringLiteral("Name: ")))
            found.append({text.mid(6), QString()});
        else if (text.startsWith(QStringLiteral("Description: ")) && !found.isEmpty())
            found.last().description = text.mid(13);
    }
    return found;
}

} // namespace

void compare(const QProcessEnvironment& environment)
{
    // pactl prints the new module's index, which is kept to unload it once the child has ended;
    // empty output means there is nothing to unload.
    const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=velmora_second"),
                                  QStringLiteral("sink_properties=device.description=Velmora-Second")})
                               .trimmed();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--devices")});
    child.waitForFinished(60000);
    std::fputs(child.readAllStandardOutput().constData(), stdout);
    if (!module.isEmpty())
        pactl({QStringLiteral("unload-module"), module});
}

int printListed(int argc, char** argv)
{
    QApplication application(argc, argv);
    SilentMessages messages;
    NoKeys keys;
    App velmora(&messages, &keys);
    velmora.SetWorkingFolders();
    velmora.ReadPrefs();
    velmora.setOutputDevices(new OutputDevices(&velmora));
    velmora.outputDevices()->FindOutputComponents();
    PrefsWindow preferences;
    QSet<QString> rows;
    // Row 0 is Default and is skipped. Text and data both go into the set, so a sink can match by
    // either.
    for (int k = 1; k < preferences.PopupMenuSoundDevice->count(); ++k)
        rows << preferences.PopupMenuSoundDevice->itemText(k) << preferences.PopupMenuSoundDevice->itemData(k).toString();
    const QList<Sink> present = sinks();
    int listed = 0;
    // A sink whose name and description both match still counts once.
    for (const Sink& sink : present)
        listed += rows.contains(sink.name) || rows.contains(sink.description) ? 1 : 0;
    std::printf("sinks_on_private_server: %lld\n", static_cast<long long>(present.size()));
    std::printf("output_devices_listed: %d (of the %d rows after Default)\n", listed,
                preferences.PopupMenuSoundDevice->count() - 1);
    return 0;
}

} // namespace Devices
