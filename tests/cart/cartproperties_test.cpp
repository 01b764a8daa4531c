/*
 * Checks the cart property table against hand-written lists of names, then against real carts. The
 * first tests turn CartProperties::all() into names and compare them with the lists of the whole
 * table, of what clearing keeps, of what stays with a slot and of what the record holds. The later
 * ones fill carts with marked values, take snapshots through the table, run ClearCart or
 * ExchangeMoving and judge the result by the same lists. A property added to the table therefore
 * has to be entered in declared, at its place, in scramble, and in the other lists and counts that
 * concern it.
 */
#include "cart/cartproperties.h"
#include "cart/carttestsupport.h"

#include <QSet>
#include <QStringList>

namespace {

// The lists are adjacent literals that the compiler joins, so a piece followed by another must end
// in a space: without it "hotkey" and "looping" would fuse into one name. Extra spaces do no harm,
// as empty parts are skipped.
QStringList words(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The cart's properties as the class lists them.
const QStringList declared = words(
    "file m playing wind cartNum elapsed remaining disabled abort buttonColor duration fadeRate hotkey "
    "looping modifiers oneShot title volume fileFormat cartSize xPos yPos volSlider cartMode volumeSliding "
    "paused fading playLevel lockVolume oldVol queued startOffset endOffset fadeoutTime "
    "clickRestartsPlayback playBackwards isPlayList thePlaylistWindow rateValue "
    "pitchValue clickPausesPlayback cartStartAbortsOthers repeatPeriod nextRepeatPlayTime MidiNote "
    "soundOutputDevice leftCh rightCh fadeoutCartOnClick fx drawingTitle titleFontSize hotkeyTextSize "
    "rackNum fadingIn queueCartPlayback queueNumber clientSocketDirty fadeInCart startOffsetFraction "
    "endOffsetFraction numTimesPlayed alreadyPlayed textColor boldText reloadSoundFileOnPlay "
    "dontMarkAsPlayed tempReloadFile MidiNoteChannel LogFilePlay playedMarkShown highlight "
    "fadeoutTriggerTime fileMissing titleBytes hotkeyBytes soundOutputDeviceBytes");

// What clearing a cart leaves as it was.
const QStringList keptByClearCart = words(
    "wind cartNum rackNum xPos yPos cartSize fileFormat titleFontSize thePlaylistWindow volSlider "
    "fx tempReloadFile MidiNoteChannel LogFilePlay playedMarkShown highlight fadeoutTriggerTime");

// What stays with the slot when carts are exchanged or copied.
const QStringList staysWithSlot = words(
    "wind cartNum rackNum xPos yPos cartSize volSlider fx tempReloadFile MidiNoteChannel "
    "LogFilePlay playedMarkShown highlight fadeoutTriggerTime");

// What the cart record keeps.
const QStringList stored = words(
    "file title volume hotkey modifiers buttonColor textColor boldText abort looping oneShot fadeRate "
    "lockVolume startOffset startOffsetFraction endOffset endOffsetFraction fadeoutTime "
    "clickRestartsPlayback clickPausesPlayback playBackwards rateValue pitchValue cartStartAbortsOthers "
    "repeatPeriod MidiNote MidiNoteChannel soundOutputDevice leftCh rightCh fadeoutCartOnClick "
    "queueCartPlayback fadeInCart dontMarkAsPlayed reloadSoundFileOnPlay LogFilePlay titleBytes hotkeyBytes "
    "soundOutputDeviceBytes");

// Gives a list and not a set, so that a swapped or repeated entry makes the comparison with
// declared fail too.
QStringList tableNames()
{
    QStringList names;
    for (const CartProperty& property : CartProperties::all())
        names << QString::fromLatin1(property.name);
    return names;
}

// The test is a plain function pointer, so the lambdas passed in may capture nothing.
QSet<QString> namesWhere(bool (*test)(const CartProperty&))
{
    QSet<QString> names;
    for (const CartProperty& property : CartProperties::all())
        if (test(property))
            names << QString::fromLatin1(property.name);
    return names;
}

// Works from the exceptions, so a name newly added to declared is expected in the partition until
// it is listed as excluded. Removing a name that declared lacks changes nothing; a misspelt one
// shows up as a set that is one too large, 61 in place of 60.
QSet<QString> allBut(const QStringList& excluded)
{
    QSet<QString> names(declared.begin(), declared.end());
    for (const QString& name : excluded)
        names.remove(name);
    return names;
}

TEST(CartPropertiesTable, ListsEveryPropertyOnceInDeclarationOrder)
{
    EXPECT_EQ(declared.size(), 77);
    EXPECT_EQ(tableNames(), declared);
}

TEST(CartPropertiesTable, EachPropertyIsInExactlyItsPartitions)
{
    // The ResetByClearCart flag and a non-null reset are held to the same set, so a property needs
    // both or neither.
    const struct {
        const char* partition;
        QSet<QString> actual;
        QSet<QString> expected;
        // Written out by hand because the expected sets are built from the lists above and would
        // follow a slip made there. Of 77 properties, 17 are kept by clearing, which leaves 60; 14
        // stay with the slot, which leaves 63; only m is not copied, which leaves 76.
        qsizetype count;
    } cases[] = {
        {"reset by ClearCart", namesWhere([](const CartProperty& p) { return p.in(ResetByClearCart); }),
         allBut(keptByClearCart), 60},
        {"has a reset", namesWhere([](const CartProperty& p) { return p.reset != nullptr; }), allBut(keptByClearCart), 60},
        {"moves with the cart", namesWhere([](const CartProperty& p) { return p.in(MovesWithCart); }),
         allBut(staysWithSlot), 63},
        {"stored in the record", namesWhere([](const CartProperty& p) { return p.in(StoredInRecord); }),
         QSet<QString>(stored.begin(), stored.end()), 39},
        {"copied as a value", namesWhere([](const CartProperty& p) { return p.copy != nullptr; }),
         allBut({QStringLiteral("m")}), 76},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.partition;
        EXPECT_EQ(c.actual.size(), c.count) << c.partition;
    }
    // Names that move with the cart, less those that clearing resets. The 14 slot names are all
    // among the 17 that clearing keeps, so 17 - 14 = 3 names remain.
    QSet<QString> movedButKept = allBut(staysWithSlot);
    movedButKept.subtract(allBut(keptByClearCart));
    EXPECT_EQ(movedButKept, (QSet<QString>{QStringLiteral("titleFontSize"), QStringLiteral("fileFormat"),
                                           QStringLiteral("thePlaylistWindow")}));
}

class CartPropertiesTest : public CartTest {
protected:
    // A value unlike any starting or cleared one in every property but the player.
    static void scramble(CartClass& c, int seed)
    {
        // Static, so that it outlives the carts pointing to it. Both carts of the exchange test
        // get this same rack.
        static FakeRackServices otherRack;
        c.file = QStringLiteral("/nowhere/%1.wav").arg(seed);
        c.playing = true;
        c.wind = &otherRack;
        // The base differs from one number field to the next, so a value that lands in the wrong
        // field of a cart shows, and the seed tells two carts apart: seeds 1 and 2 give cartNum 41
        // and 42.
        c.cartNum = 40 + seed;
        c.elapsed = 3 + seed;
        c.remaining = 4 + seed;
        c.disabled = true;
        c.abort = true;
        c.buttonColor = QColor(1, 2, seed);
        c.duration = 5 + seed;
        c.fadeRate = 6 + seed;
        c.hotkey = QStringLiteral("F%1").arg(seed);
        c.looping = true;
        c.modifiers = 7 + seed;
        c.oneShot = true;
        c.title = QStringLiteral("Title %1").arg(seed);
        c.volume = 8 + seed;
        c.fileFormat = 9 + seed;
        c.cartSize = 10 + seed;
        c.xPos = 11 + seed;
        c.yPos = 12 + seed;
        c.volSlider = 13 + seed;
        c.cartMode = 14 + seed;
        c.volumeSliding = true;
        c.paused = true;
        c.fading = true;
        c.playLevel = 15 + seed;
        c.lockVolume = true;
        c.oldVol = 16 + seed;
        c.queued = true;
        c.startOffset = 17 + seed;
        c.endOffset = 18 + seed;
        c.fadeoutTime = 19 + seed;
        c.clickRestartsPlayback = true;
        c.playBackwards = true;
        c.isPlayList = true;
        // A made-up address that serves only for comparing, 0x201 or 0x202 for the two seeds. It
        // points at no window and must not be dereferenced.
        c.thePlaylistWindow = reinterpret_cast<PlayListWindow*>(quintptr(0x200 + seed));
        c.rateValue = 21 + seed;
        c.pitchValue = 22 + seed;
        c.clickPausesPlayback = true;
        c.cartStartAbortsOthers = true;
        c.repeatPeriod = 23 + seed;
        c.nextRepeatPlayTime = 24.5 + seed;
        c.MidiNote = 1025 + seed;
        c.soundOutputDevice = QStringLiteral("Device %1").arg(seed);
        c.leftCh = 26 + seed;
        c.rightCh = 27 + seed;
        c.fadeoutCartOnClick = true;
        c.fx = QPolygonF({QPointF(seed, seed)});
        c.drawingTitle = QStringLiteral("Drawn %1").arg(seed);
        c.titleFontSize = 28 + seed;
        c.hotkeyTextSize = 29 + seed;
        c.rackNum = 30 + seed;
        c.fadingIn = true;
        c.queueCartPlayback = true;
        c.queueNumber = 31 + seed;
        c.clientSocketDirty = true;
        c.fadeInCart = true;
        c.startOffsetFraction = 0.25 + seed;
        c.endOffsetFraction = 0.5 + seed;
        c.numTimesPlayed = 32 + seed;
        c.alreadyPlayed = true;
        c.textColor = QColor(3, 4, seed);
        c.boldText = true;
        c.reloadSoundFileOnPlay = true;
        c.dontMarkAsPlayed = true;
        c.tempReloadFile = QStringLiteral("/tmp/copy%1").arg(seed);
        c.MidiNoteChannel = 33 + seed;
        c.LogFilePlay = true;
        c.playedMarkShown = true;
        c.highlight = true;
        c.fadeoutTriggerTime = 34.5 + seed;
        c.fileMissing = true;
        c.titleBytes = QByteArray::number(seed) + "t";
        c.hotkeyBytes = QByteArray::number(seed) + "h";
        c.soundOutputDeviceBytes = QByteArray::number(seed) + "d";
    }

    // Reads the cart through the table's own value functions, which lets the tests compare
    // properties of different types by name, before and after a change.
    static QHash<QString, QVariant> values(const CartClass& c)
    {
        QHash<QString, QVariant> result;
        for (const CartProperty& property : CartProperties::all())
            result.insert(QString::fromLatin1(property.name), property.value(c));
        return result;
    }
};

TEST_F(CartPropertiesTest, ClearingPutsTheClearedValuesAndKeepsTheRest)
{
    scramble(*cart, 1);
    cart->playing = false; // a playing cart is stopped first, which would touch the volume
    const QHash<QString, QVariant> before = values(*cart);
    cart->ClearCart();
    const QHash<QString, QVariant> after = values(*cart);

    const QHash<QString, QVariant> special = {
        {QStringLiteral("buttonColor"), QColor(200, 200, 200)},
        {QStringLiteral("textColor"), QColor(0, 0, 0)},
        {QStringLiteral("cartMode"), qint64(1)},
        {QStringLiteral("fadeRate"), qint64(1)},
        {QStringLiteral("volume"), qint64(255)},
        // Cleared, then marked for the remote clients' next time sweep.
        {QStringLiteral("clientSocketDirty"), true},
    };
    // With seed 1, cartNum is kept at 41, volume goes from 9 to its special 255, and playLevel,
    // which is in neither list, goes from 16 to 0.
    for (const QString& name : declared) {
        if (keptByClearCart.contains(name)) {
            EXPECT_EQ(after[name], before[name]) << name.toStdString();
        } else if (special.contains(name)) {
            EXPECT_EQ(after[name], special[name]) << name.toStdString();
        } else {
            // A variant made from a type alone holds that type's default value, such as 0, false,
            // an empty text or a null pointer, so no expected value has to be listed for these
            // properties.
            const QVariant empty(after[name].metaType());
            EXPECT_EQ(after[name], empty) << name.toStdString();
        }
    }
}

TEST_F(CartPropertiesTest, AnExchangeMovesTheCartAndLeavesTheSlot)
{
    auto other = makeCart(8);
    scramble(*cart, 1);
    scramble(*other, 2);
    const QHash<QString, QVariant> first = values(*cart);
    const QHash<QString, QVariant> second = values(*other);
    CartProperties::ExchangeMoving(*cart, *other);
    for (const QString& name : declared) {
        // Moving properties are expected crosswise, the others unchanged: "Title 1" and "Title 2"
        // change places while the cart numbers 41 and 42 stay. This needs the snapshots taken
        // before the exchange.
        const bool moves = !staysWithSlot.contains(name);
        EXPECT_EQ(values(*cart)[name], moves ? second[name] : first[name]) << name.toStdString();
        EXPECT_EQ(values(*other)[name], moves ? first[name] : second[name]) << name.toStdString();
    }
    // wind stays with the slot, so both carts still point at the rack from scramble; they get the
    // fixture's rack back before they are destroyed.
    other->wind = &rack;
    cart->wind = &rack;
}

} // namespace
