// Feeds arbitrary bytes to the reader of old-format racks: it must never
// crash, and what it accepts has the layout's 75 carts with bounded texts.
#include "fuzzcheck.h"
#include "rackfile/oldrackfile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>

namespace {

QTemporaryDir* sandbox = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sandbox = new QTemporaryDir;
    return 0;
}

// Inputs are far shorter than the fixed layout: an input whose first byte is
// even stands for a whole file, its first half laid over a zeroed layout and
// its second half following it as the file references.
QByteArray fileOf(const QByteArray& input)
{
    if (input.isEmpty() || (quint8(input.at(0)) & 1))
        return input;
    QByteArray file(OldRackFile::referencesOffset, '\0');
    const qsizetype half = input.size() / 2;
    file.replace(0, half, input.left(half));
    return file + input.mid(half);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = fileOf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<OldRackFile> rack = OldRackFile::Read(buffer, sandbox->path());
    if (!rack)
        return 0;
    check(file.size() >= OldRackFile::referencesOffset);
    check(rack->carts.size() == OldRackFile::cartCount);
    check(rack->rackName.size() <= OldRackFile::nameFieldWidth);
    for (const OldRackFile::Cart& cart : rack->carts)
        check(cart.title.size() <= OldRackFile::titleFieldWidth && !cart.title.contains('\0'));
    return 0;
}
