/*
 * Builds the byte lines sent to remote clients and parses the play requests they send. `RackDump`
 * strings the line builders together for a whole rack; titles pass through `TitleBytes`, which
 * strips control characters so that a title cannot break the line format.
 */
#include "remote/remoteprotocol.h"

#include "app/app.h"
#include "common/numberparser.h"
#include "common/pstring.h"

#include <algorithm>
#include <limits>

namespace {

QByteArray twoDigits(int value)
{
    // Pads but never cuts: 7 gives "07", while 123 stays "123".
    return QByteArray::number(value).rightJustified(2, '0');
}

QByteArray threeDigits(int value)
{
    return QByteArray::number(value).rightJustified(3, '0');
}

QByteArray line(const QByteArray& body)
{
    // A CR on both sides sets the line apart even from output that did not end in one, such as the
    // spaces after END.
    return RemoteProtocol::CR + body + RemoteProtocol::CR;
}

QByteArray timeText(qint64 seconds)
{
    return App::SecondsToTimeString(seconds).toLatin1();
}

int pieceValue(const QList<QByteArray>& pieces, int index)
{
    // A missing number counts as 0, so a request of just "5" means rack 5, cart 0.
    if (index >= pieces.size())
        return 0;
    const qint64 value = NumberParser::toInteger(QString::fromLatin1(pieces[index]));
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QByteArray RemoteProtocol::HelloLine()
{
    return QByteArrayLiteral("Hello!") + CR;
}

QByteArray RemoteProtocol::NumbLine()
{
    return line(QByteArrayLiteral("NUMB 5"));
}

QByteArray RemoteProtocol::RackLine(int rackNum, const QString& title, const QByteArray& stored)
{
    return line("RACK " + QByteArray::number(rackNum) + ' ' + TitleBytes(title, stored));
}

QByteArray RemoteProtocol::CartLine(const RemoteCartSnapshot& cart)
{
    const QByteArray title = cart.hasPlayer && !cart.title.isEmpty() ? TitleBytes(cart.title, cart.titleBytes)
                                                                     : QByteArrayLiteral("-");
    // Cart 7 of rack 3, pure red and with no sound loaded, gives "CART 03 07 255 000 000 -"
    // between its CRs.
    return line("CART " + twoDigits(cart.rackNum) + ' ' + twoDigits(cart.cartNum) + ' ' + threeDigits(cart.buttonColor.red())
                + ' ' + threeDigits(cart.buttonColor.green()) + ' ' + threeDigits(cart.buttonColor.blue()) + ' ' + title);
}

QByteArray RemoteProtocol::TimeLine(const RemoteCartSnapshot& cart)
{
    // The rack number goes out twice, as the first field and again as the last.
    return line("TIME " + twoDigits(cart.rackNum) + ' ' + twoDigits(cart.cartNum) + ' ' + timeText(cart.duration) + ' '
                + timeText(cart.elapsed) + ' ' + timeText(cart.remaining) + ' ' + (cart.playing ? '1' : '0') + ' '
                + twoDigits(cart.rackNum));
}

QByteArray RemoteProtocol::EndLine()
{
    // The 100 spaces follow the CR, so the whole is 105 bytes and does not end in a CR.
    return QByteArrayLiteral("END ") + CR + QByteArray(100, ' ');
}

QList<QByteArray> RemoteProtocol::RackDump(const RemoteRackSnapshot& rack)
{
    // One rack line, two lines per cart and the end: 75 carts make 152 entries, in the order they
    // are to be sent.
    QList<QByteArray> writes{RackLine(rack.rackNum, rack.title, rack.titleBytes)};
    for (const RemoteCartSnapshot& cart : rack.carts) {
        writes << CartLine(cart);
        writes << TimeLine(cart);
    }
    writes << EndLine();
    return writes;
}

QByteArray RemoteProtocol::StopNotice()
{
    return QByteArrayLiteral(":") + CR;
}

QByteArray RemoteProtocol::PlayingNotice(const QString& title, const QByteArray& stored)
{
    return QByteArrayLiteral(":Playing ") + TitleBytes(title, stored) + CR;
}

QString RemoteProtocol::CleanTitle(const QString& title)
{
    QString clean = title;
    // Each control character becomes one space, so the length stays the same: a title "A", CR, "B"
    // goes out as "A B" instead of ending its line early.
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return clean;
}

QByteArray RemoteProtocol::TitleBytes(const QString& title, const QByteArray& stored)
{
    const QByteArray bytes = PString::storedForm(title, stored);
    return PString::encodeLike(CleanTitle(PString::decode(bytes)), bytes);
}

RemotePlayRequest RemoteProtocol::ParsePlayRequest(const QByteArray& text)
{
    // Splits at every single space, so two spaces in a row leave an empty piece that is read as
    // the cart number. Pieces after the second are ignored.
    const QList<QByteArray> pieces = text.split(' ');
    return {pieceValue(pieces, 0), pieceValue(pieces, 1)};
}
