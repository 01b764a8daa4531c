// Feeds arbitrary bytes to the "CART" drag data reader, alone and inside drag
// data, and checks that only a reference the writer itself would write is read.
#include "common/cartdragdata.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QMimeData>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<CartDragRef> ref = CartDragData::decode(text);
    if (ref) {
        check(ref->rack >= 0 && ref->rack < CartDragData::rackCount);
        check(ref->cart >= 0 && ref->cart < CartDragData::cartsPerRack);
        check(CartDragData::encode(*ref) == text);
    }
    QMimeData mime;
    mime.setData(CartDragData::mimeType, text);
    check(CartDragData::fromMimeData(&mime) == ref);
    return 0;
}
