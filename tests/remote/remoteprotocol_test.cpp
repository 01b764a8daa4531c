/*
 * Compares the lines the server writes to remote clients with their exact bytes, and checks how
 * the text of a play request is read back. The writing side works on plain snapshots of racks and
 * carts, so no window, player or socket is needed. Expected bytes are mostly given in hex, because
 * carriage returns and blanks are part of the format.
 */
#include "remote/remoteprotocol.h"

#include <gtest/gtest.h>

namespace {

// A complete, playing cart that the tests copy and then change in one or two fields, so a
// difference in the output comes from those fields.
RemoteCartSnapshot intro()
{
    return {3, 5, QStringLiteral("Intro"), true, QColor(200, 200, 200), 205, 65, 140, true, {}};
}

} // namespace

TEST(RemoteProtocol, GreetingIsHelloThenNumb5)
{
    // Both lines together are 15 bytes, the number the rack tests read from each new connection
    // before anything else.
    EXPECT_EQ(RemoteProtocol::HelloLine() + RemoteProtocol::NumbLine(),
              QByteArray::fromHex("48656C6C6F210D0D4E554D4220350D"));
}

TEST(RemoteProtocol, LinesMatchTheirByteLayouts)
{
    RemoteCartSnapshot noPlayer = intro();
    noPlayer.hasPlayer = false;
    RemoteCartSnapshot untitled = intro();
    untitled.title.clear();
    // The highest rack and cart numbers in use, with colour parts of one and three digits to show
    // the padding.
    const RemoteCartSnapshot lastSlot{49,    74, QStringLiteral("Caf\u00e9\n"), true, QColor(1, 2, 255), 0, 0, 0,
                                      false, {}};
    // 90000 seconds are 25 hours; less a full day of 86400 that leaves 3600, so one hour is shown.
    const RemoteCartSnapshot dayLong{0, 0, QString(), false, QColor(), 90000, 0, 90000, false, {}};
    struct Case {
        const char* name;
        QByteArray actual;
        QByteArray expected;
    };
    const Case cases[] = {
        {"CART with a player", RemoteProtocol::CartLine(intro()),
         QByteArray::fromHex("0D4341525420303320303520323030203230302032303020496E74726F0D")},
        {"CART without a player shows -", RemoteProtocol::CartLine(noPlayer),
         QByteArray::fromHex("0D43415254203033203035203230302032303020323030202D0D")},
        {"CART with an empty title shows -", RemoteProtocol::CartLine(untitled),
         QByteArray::fromHex("0D43415254203033203035203230302032303020323030202D0D")},
        {"CART pads colours, sends UTF-8 and blanks a line feed", RemoteProtocol::CartLine(lastSlot),
         QByteArray::fromHex("0D4341525420343920373420303031203030322032353520436166C3A9200D")},
        {"TIME of a playing cart", RemoteProtocol::TimeLine(intro()),
         QByteArray::fromHex(
             "0D54494D452030332030352030303A30333A32352030303A30313A30352030303A30323A323020312030330D")},
        {"TIME wraps at 24 hours", RemoteProtocol::TimeLine(dayLong),
         QByteArray::fromHex(
             "0D54494D452030302030302030313A30303A30302030303A30303A30302030313A30303A303020302030300D")},
        {"RACK without leading zero", RemoteProtocol::RackLine(7, QStringLiteral("Jingles")),
         QByteArray::fromHex("0D5241434B2037204A696E676C65730D")},
        {"RACK with an empty title", RemoteProtocol::RackLine(12, QString()), QByteArray::fromHex("0D5241434B203132200D")},
        {"END then 100 blanks", RemoteProtocol::EndLine(), QByteArray::fromHex("454E44200D") + QByteArray(100, '\x20')},
    };
    // Compared as spaced hex so that a failure shows control characters too.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(RemoteProtocol, NoticesEndWithCarriageReturn)
{
    EXPECT_EQ(RemoteProtocol::StopNotice(), QByteArray::fromHex("3A0D"));
    EXPECT_EQ(RemoteProtocol::PlayingNotice(QString()), QByteArray::fromHex("3A506C6179696E67200D"));
    // Control characters in a title are replaced by blanks. A carriage return left in would end
    // the notice early for the client.
    EXPECT_EQ(RemoteProtocol::PlayingNotice(QStringLiteral("In\rtro\x01")),
              QByteArray::fromHex("3A506C6179696E6720496E2074726F200D"));
}

TEST(RemoteProtocol, RackDumpIsRackThenCartAndTimePerCartThenEnd)
{
    // The rack is number 7 while its carts say 3: the CART and TIME lines take their rack number
    // from the cart's own snapshot.
    RemoteRackSnapshot rack{7, QStringLiteral("Jingles"), {intro(), intro()}, {}};
    rack.carts[1].cartNum = 6;
    const QList<QByteArray> writes = RemoteProtocol::RackDump(rack);
    // One RACK line, two lines for each of the two carts and one END make six.
    ASSERT_EQ(writes.size(), 6);
    EXPECT_TRUE(writes[0].startsWith("\rRACK 7 "));
    EXPECT_TRUE(writes[1].startsWith("\rCART 03 05 "));
    EXPECT_TRUE(writes[2].startsWith("\rTIME 03 05 "));
    EXPECT_TRUE(writes[3].startsWith("\rCART 03 06 "));
    EXPECT_TRUE(writes[4].startsWith("\rTIME 03 06 "));
    EXPECT_TRUE(writes[5].startsWith("END \r"));
}

TEST(RemoteProtocol, PlayRequestsReadRackAndCart)
{
    struct Case {
        const char* text;
        int rack;
        int cart;
    };
    // Fractions are cut towards zero, so -7.9 gives -7. A single blank separates the numbers: in
    // "1  5" the second field is empty and reads as 0. Missing or unreadable numbers also give 0,
    // which is a valid index, so the parser does not tell them from a real 0.
    const Case cases[] = {
        {"1 3\r", 1, 3},
        {"2.9 4.7\r", 2, 4},
        {"12 75\r", 12, 75},
        {"abc\r", 0, 0},
        {"3\r", 3, 0},
        {"1  5\r", 1, 0},
        {"-2 -7.9\r", -2, -7},
        {"4 9 extra\r", 4, 9},
        {"\r", 0, 0},
        // Would wrap to rack 2 in 32 bits; must stay out of range instead.
        {"4294967298 1\r", 2147483647, 1},
        {"-99999999999 1\r", -2147483647 - 1, 1},
    };
    for (const Case& c : cases) {
        const RemotePlayRequest request = RemoteProtocol::ParsePlayRequest(QByteArray(c.text));
        EXPECT_EQ(request.rackNum, c.rack) << c.text;
        EXPECT_EQ(request.cartNum, c.cart) << c.text;
    }
}

TEST(RemoteProtocol, TitlesGoOutAsTheBytesTheyWereStoredAs)
{
    RemoteCartSnapshot latin1 = intro();
    latin1.titleBytes = QByteArray::fromHex("436166e90a"); // "Caf" E9 LF, read from a rack file
    // The title is exactly what the stored bytes say in Latin-1, which is the condition for
    // sending those bytes. The renamed copy below keeps the bytes but has another title, so it has
    // to go out as UTF-8.
    latin1.title = QString::fromLatin1(latin1.titleBytes);
    RemoteCartSnapshot renamed = latin1;
    renamed.title = QStringLiteral("Caf\u00e9");
    struct Case {
        const char* name;
        QByteArray actual;
        QByteArray expectedTitle;
    };
    const Case cases[] = {
        {"CART as stored, the line feed blanked", RemoteProtocol::CartLine(latin1), "436166e920"},
        {"CART renamed since: UTF-8", RemoteProtocol::CartLine(renamed), "436166c3a9"},
        {"RACK as stored", RemoteProtocol::RackLine(1, QString::fromLatin1("\xe9t\xe9"), QByteArray::fromHex("e974e9")),
         "e974e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual.toHex().right(c.expectedTitle.size() + 2), c.expectedTitle + "0d") << c.name;
}
