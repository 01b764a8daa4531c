#include "app/app.h"
#include "platform/os/desktopdocuments.h"
#include "platform/os/guistallhook.h"
#include "platform/os/openfilelimit.h"
#include "platform/os/quitsignals.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any library makes its pipes: many racks of carts must not run out.
    OpenFileLimit::raiseToHard();
    // Window positions and the held keys at start can only be had under X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Velmora"));
    application.setApplicationVersion(App::shortVersion);
    application.setQuitOnLastWindowClosed(false);
    const GuiStallHook stallHook;

    const QStringList documents = DesktopDocuments::documentsOf(argc, argv);
    // One program per user: a second start hands its documents over and ends.
    const QString socketPath = DesktopDocuments::socketPath();
    if (DesktopDocuments::forward(socketPath, documents))
        return 0;

    QtMessageBoxes messages;
    X11KeyboardState keyboard;
    App velmora(&messages, &keyboard);
    velmora.ListenForDesktopDocuments(socketPath);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &velmora, &App::QuitWithoutQuestions);
    // The end of the desktop session quits the event loop without our Quit.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &velmora, [&velmora] {
        if (!velmora.quitting())
            velmora.QuitWithoutQuestions();
    });
    velmora.OpenDesktopDocuments(documents);

    velmora.Event_Open();
    // A quit that already ran has asked an event loop to end; a new one would
    // never hear of it.
    const int status = velmora.quitting() ? 0 : application.exec();
    velmora.Event_Close();
    return status;
}
