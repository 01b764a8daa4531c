#pragma once

#include "remote/remotecartsnapshot.h"
#include "remote/remoteracksnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A play request as a client writes it: 0x02, rack, blank, cart, CR.
struct RemotePlayRequest {
    int rackNum = 0;
    int cartNum = 0;
};

// Every byte the remote-control protocol puts on the wire, and the reading of
// a play request. Pure functions; the connection decides when to write what.
class RemoteProtocol {
public:
    static constexpr char CR = '\r';

    // The greeting goes out as these two writes, in this order.
    static QByteArray HelloLine();
    static QByteArray NumbLine();

    static QByteArray RackLine(int rackNum, const QString& title, const QByteArray& stored = {});
    static QByteArray CartLine(const RemoteCartSnapshot& cart);
    static QByteArray TimeLine(const RemoteCartSnapshot& cart);
    static QByteArray EndLine();
    // RACK, then CART and TIME per cart, then END: one entry per write.
    static QList<QByteArray> RackDump(const RemoteRackSnapshot& rack);

    // The notices that rack and cart code hand to `App.SendMessageToAllConnections`.
    static QByteArray StopNotice();
    // The title goes out as TitleBytes gives it, as in a CART line.
    static QByteArray PlayingNotice(const QString& title, const QByteArray& stored = {});

    // The title as it goes out: a CR or LF inside it would end the client's
    // line early, so every control character becomes a blank.
    static QString CleanTitle(const QString& title);
    // A title as it goes out: the bytes it was stored as while it is unchanged
    // (else UTF-8), cleaned as CleanTitle does.
    static QByteArray TitleBytes(const QString& title, const QByteArray& stored);

    // The collected text of a play request, its final CR included. Pieces
    // between blanks are read as numbers (a fraction cut off, a non-number 0);
    // values beyond int saturate so that no huge number wraps into range.
    static RemotePlayRequest ParsePlayRequest(const QByteArray& text);
};
