/*
 * Replaces Qt's message handler for an object's lifetime, keeping one category's messages and
 * passing others to the handler it replaced. List and old handler are static, so only one capture
 * may live at a time, and its lines must be read before it is destroyed.
 */
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// Collects the remote control's log lines while it lives.
class RemoteLogCapture {
public:
    RemoteLogCapture() { previous() = qInstallMessageHandler(&RemoteLogCapture::take); }
    ~RemoteLogCapture()
    {
        qInstallMessageHandler(previous());
        lines().clear();
    }

    static QStringList& lines()
    {
        static QStringList taken;
        return taken;
    }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category) == "velmora.remote")
            lines() << message;
        else if (previous())
            previous()(type, context, message);
    }

    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};
