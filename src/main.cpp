#include "app/app.h"
#include "platform/os/quitsignals.h"
#include "platform/ui/keyboardstate.h"
#include "platform/ui/messageboxes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Velmora"));
    application.setApplicationVersion(App::shortVersion);
    application.setQuitOnLastWindowClosed(false);

    QtMessageBoxes messages;
    X11KeyboardState keyboard;
    App velmora(&messages, &keyboard);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &velmora, [&velmora] { velmora.FileQuit(); });

    velmora.Event_Open();
    const int status = application.exec();
    velmora.Event_Close();
    return status;
}
