// Feeds arbitrary bytes to the rack body reader as a rack file's content.
// The reader and the whole-archive check must agree on which inputs read
// whole (Unarchive applies only those), and what the rack writes afterwards
// must always read whole. The written body is checked without laying out a
// grid of carts, which keeps a run to a fraction of a millisecond.
#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "fuzzapplication.h"
#include "fuzzcheck.h"
#include "rack/rackwindow.h"
#include "rackfile/archivecheck.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>

namespace {

QTemporaryDir* home = nullptr;
RackWindow* rack = nullptr;

struct BodyRead {
    bool failed;
    bool atEnd;
};

BodyRead readBody(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    rack->ReadRackData(reader);
    return {reader.failed(), reader.atEnd()};
}

// Whether `body` followed by an archive's zero block passes the check that
// Unarchive makes before it changes a rack.
bool passesArchiveCheck(const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body + QByteArray(ArchiveCheck::zeroBlockSize, '\0'));
    buffer.open(QIODevice::ReadOnly);
    return ArchiveCheck::Problem(buffer).isEmpty();
}

qint64 countIn(const QByteArray& bytes)
{
    return bytes.size() < 4 ? 0 : qint16((quint8(bytes[2]) << 8) | quint8(bytes[3]));
}

QByteArray writeBody()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    rack->WriteRackData(writer);
    check(!writer.failed());
    return buffer.data();
}

void tearDownWindows()
{
    delete rack;
    delete home;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Carts are widgets: they need the GUI application.
    FuzzApplication::startApplication(argc, argv);
    home = new QTemporaryDir;
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    App& theApp = FuzzApplication::makeApp();
    theApp.setOurSandboxFilesFolder(home->filePath(QStringLiteral("VelmoraFiles")));
    // One rack for all inputs: its grid is built once, without a rack file.
    rack = new RackWindow;
    rack->ReadRack();
    // Qt keeps the fonts of the first laid-out title for good; laying one out
    // here keeps that from counting as a leak of the first input.
    rack->cart(0)->title = QStringLiteral("Warm-up");
    readBody(writeBody());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A missing file an earlier input named would be searched for again at
    // every later write and check; each input starts from carts without files.
    for (CartClass* c : rack->carts())
        if (c)
            c->file.clear();
    const qint64 count = countIn(input);
    const BodyRead read = readBody(input);
    const bool readable = !read.failed && count >= 0 && count <= RackWindow::gridCarts;
    check(rack->numCarts >= 0 && rack->numCarts <= RackWindow::gridCarts);
    // Unarchive takes a body only when the reader takes it whole as well.
    const bool passes = passesArchiveCheck(input);
    check(!passes || readable);
    check(passes || !readable || !read.atEnd);
    check(passesArchiveCheck(writeBody()));
    FuzzApplication::tearDownAtExit(tearDownWindows);
    return 0;
}
