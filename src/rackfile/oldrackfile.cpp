/*
 * Parses a whole rack of the older format into an OldRackFile, front to back, through one
 * big-endian reader. Read checks that the fixed part is there, takes the name, has ReadCart decode
 * each record, and then fills in the file references, which stand together behind the last record.
 * Nothing but the finished rack leaves Read, so a failure yields no rack at all.
 */
#include "rackfile/oldrackfile.h"

#include "common/bigendianreader.h"
#include "platform/os/filereference.h"
#include "rack/rackwindow.h"

namespace {

constexpr int skippedAfterModifiers = 70;
constexpr int skippedAfterOneShot = 996;

QColor ReadColor(BigEndianReader& stream)
{
    // 16-bit components: their high byte is the 8-bit one.
    const int red = stream.readUInt16() / 256;
    const int green = stream.readUInt16() / 256;
    const int blue = stream.readUInt16() / 256;
    return QColor(red, green, blue);
}

// The widths must add up to recordSize, or every later record shifts: 253 + 3 + 70 + 6 + 4 + 4 +
// 996 = 1336.
OldRackFile::Cart ReadCart(BigEndianReader& stream)
{
    OldRackFile::Cart cart;
    cart.title = RackWindow::ConvertFromCString(stream.readBytes(OldRackFile::titleFieldWidth));
    cart.volume = stream.readUInt8();
    cart.hotkey = stream.readUInt8();
    cart.modifiers = stream.readUInt8();
    stream.skip(skippedAfterModifiers);
    cart.buttonColor = ReadColor(stream);
    cart.duration = stream.readUInt32();
    cart.abort = stream.readUInt8() != 0;
    cart.looping = stream.readUInt8() != 0;
    cart.fadeRate = stream.readUInt8();
    cart.oneShot = stream.readUInt8() != 0;
    stream.skip(skippedAfterOneShot);
    return cart;
}

} // namespace

std::optional<OldRackFile> OldRackFile::Read(QIODevice& device, const QString& sandboxFolder)
{
    BigEndianReader stream(&device);
    if (stream.bytesLeft() < referencesOffset)
        return std::nullopt;
    OldRackFile rack;
    stream.readInt32();
    rack.rackName = RackWindow::ConvertFromCString(stream.readBytes(nameFieldWidth));
    rack.carts.reserve(cartCount);
    for (int j = 0; j < cartCount; ++j)
        rack.carts << ReadCart(stream);
    for (int i = 0; i < 4; ++i)
        stream.readUInt16();
    rack.cartSize = stream.readUInt32();
    for (Cart& cart : rack.carts)
        cart.file = FileReference::readCartReference(stream, sandboxFolder);
    // The fixed part was measured beforehand, so this catches a reference that runs past the end.
    if (stream.failed())
        return std::nullopt;
    return rack;
}
