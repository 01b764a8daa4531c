/*
 * Lets the user edit the remote-control port and shows the server's state, read afresh once a
 * second. The constructor builds the controls, fills in the stored port and shows the window, so
 * making one is enough to open it. OK stores the port and has the application set remote control
 * up again; Cancel closes without storing anything.
 */
#include "remote/remotecontrolstatuswindow.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"
#include "remote/remoteserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <limits>

// Members are initialised in the order they are declared, not in the order written here.
// `content_` is declared first because `NewLabel` and the other controls take it as their parent;
// moved below them, it would be used before it is set.
RemoteControlStatusWindow::RemoteControlStatusWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      PortNumberLabel(NewLabel("PortNumberLabel", QStringLiteral("Port Number:"), {20, 14, 100, 22})),
      PortNumberField(new QLineEdit(QStringLiteral("0"), content_)),
      StaticConnectionStatus(NewLabel("StaticConnectionStatus", QStringLiteral("Connection Status:"), {20, 48, 366, 20})),
      StaticIPAddress(NewLabel("StaticIPAddress", QStringLiteral("IP Address:"), {20, 72, 366, 20})),
      ListeningStatusLabel(NewLabel("ListeningStatusLabel", QStringLiteral("Untitled"), {20, 96, 366, 20})),
      OKButton(new QPushButton(QStringLiteral("OK"), content_)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), content_)), StatusTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Remote Port Settings"));
    // The menu bar sits above the window's 406 by 180 of controls.
    UtilityWindowFrame::install(this, content_, {406, 180}, true);

    PortNumberField->setObjectName(QStringLiteral("PortNumberField"));
    PortNumberField->setGeometry(126, 14, 120, 22);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(216, 140, 80, 24);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(306, 140, 80, 24);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &RemoteControlStatusWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &RemoteControlStatusWindow::CancelButton_Action);

    StatusTimer->setObjectName(QStringLiteral("StatusTimer"));
    StatusTimer->setInterval(1000);
    connect(StatusTimer, &QTimer::timeout, this, &RemoteControlStatusWindow::StatusTimer_Action);
    // The first tick comes a second after opening; until then the status labels show the texts
    // they were made with.
    StatusTimer->start();

    Event_Open();
    show();
}

RemoteControlStatusWindow* RemoteControlStatusWindow::ShowShared()
{
    // The pointer turns null by itself when the window is deleted, so the next call makes a new
    // window instead of using a dead one.
    static QPointer<RemoteControlStatusWindow> shared;
    if (!shared)
        shared = new RemoteControlStatusWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

QLabel* RemoteControlStatusWindow::NewLabel(const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, content_);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

void RemoteControlStatusWindow::Event_Open()
{
    PortNumberField->setText(QString::number(app().preferences().prefsRemotePortNumber));
}

void RemoteControlStatusWindow::OKButton_Action()
{
    // The port is kept as a 32-bit field of the preferences file: a longer
    // number is held at the field's bounds instead of wrapping into a valid port.
    const qint64 typed = NumberParser::toInteger(PortNumberField->text());
    // For example, 4294967297 cast to 32 bits would become port 1; held at the bound it is
    // 2147483647, which `MyServerSocket::Listen` turns down with EINVAL. Values from 65536 up to
    // that bound are stored as typed and turned down there too.
    app().setPreference(&Preferences::prefsRemotePortNumber,
                        std::clamp<qint64>(typed, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    // Called after the preference is set, so that the new port is already in place when remote
    // control is set up again.
    app().InitRemotePort();
    close();
}

void RemoteControlStatusWindow::CancelButton_Action()
{
    close();
}

void RemoteControlStatusWindow::StatusTimer_Action()
{
    // Without a server the address and listening labels keep their last text; only the port check
    // below still runs.
    if (const RemoteServer* server = app().theServerSocket()) {
        StaticIPAddress->setText(QStringLiteral("Local: ") + server->LocalAddress() + QStringLiteral("   Remote: ")
                                 + app().remoteAddress());
        ListeningStatusLabel->setText((server->IsListening() ? QStringLiteral("isListening: TRUE    Error: ")
                                                             : QStringLiteral("isListening: FALSE    Error: "))
                                      + QString::number(server->myError));
        const QString problem = server->ListenProblem();
        StaticConnectionStatus->setText(QStringLiteral("Connection Status:")
                                        + (problem.isEmpty() ? QString() : QStringLiteral(" ") + problem));
    }
    // Comes last so that it replaces whatever problem text was set above: with the port below 1,
    // remote control is off by choice. Negative numbers count as off as well.
    if (app().preferences().prefsRemotePortNumber < 1)
        StaticConnectionStatus->setText(QStringLiteral("Connection Status: Disabled, Port is zero"));
}
