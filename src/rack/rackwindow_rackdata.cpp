/*
 * Saves and loads the body of a rack as one big-endian stream: a head with format, cart count,
 * name, mode and size, then the cart records, then geometry and talk level. Writer and reader must
 * keep the same field order and widths, since nothing in the stream marks where a field begins.
 */
#include "rack/rackwindow.h"

#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "common/pstring.h"

#include <algorithm>
#include <memory>

// Stops at the first empty cell: with cells 0 to 9 filled and 10 empty the result is 10, even if
// 11 is filled. Loops below this bound need no null check.
qint64 RackWindow::builtCarts() const
{
    qint64 built = 0;
    while (built < gridCarts && built < carts_.size() && carts_[built])
        ++built;
    return built;
}

QByteArray RackWindow::StoredNameBytes() const
{
    return PString::storedForm(rackName, rackNameBytes_);
}

void RackWindow::WriteRackData(BigEndianWriter& stream)
{
    stream.writeInt16(storedFormat);
    stream.writeInt16(qint16(numCarts));
    // A name read from the file goes back as the bytes it was, unless renamed.
    stream.writePString(StoredNameBytes());
    stream.writeInt16(qint16(cartMode));
    stream.writeInt16(qint16(cartSize));
    for (qint64 i = 0; i < numCarts; ++i)
        carts_[i]->WriteCartDataToFile(stream);
    stream.writeInt32(Width());
    stream.writeInt32(Height());
    stream.writeInt32(Left());
    stream.writeInt32(Top());
    stream.writeInt32(qint32(talkVolume));
}

void RackWindow::ReadRackData(BigEndianReader& stream)
{
    rackFileFormat = stream.readInt16();
    const qint64 count = stream.readInt16();
    rackNameBytes_ = stream.readPString();
    rackName = PString::decode(rackNameBytes_);
    setWindowTitle(rackName);
    cartMode = stream.readInt16();
    cartSize = stream.readInt16();
    // Taken before the cart records, so a failure further on leaves it false and ReadRack keeps
    // the carts read so far instead of opening a blank rack.
    headUnreadable_ = stream.failed() || count < 0;
    // The grid has 75 carts: records beyond them go to a scratch cart so that
    // the geometry after them is still read from its place.
    cartCountOutOfRange_ = count < 0 || count > gridCarts;
    // With 75 cells built, a count of 80 gives 75 here, and the last five records go to the
    // scratch cart.
    numCarts = std::clamp<qint64>(count, 0, builtCarts());
    std::unique_ptr<CartClass> scratch;
    for (qint64 i = 0; i < count && !stream.failed(); ++i) {
        if (i >= numCarts) {
            if (!scratch)
                scratch = std::make_unique<CartClass>();
            scratch->ReadCartDataFromFile(stream);
            continue;
        }
        CartClass& c = *carts_[i];
        c.ReadCartDataFromFile(stream);
        c.cartMode = cartMode;
        c.SetCartSize(cartSize);
        c.SetDrawingInformation();
    }
    savedWidth = stream.readInt32();
    savedHeight = stream.readInt32();
    savedXPos = stream.readInt32();
    savedYPos = stream.readInt32();
    talkVolume = stream.readInt32();
}
