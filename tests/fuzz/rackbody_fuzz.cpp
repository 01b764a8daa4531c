// Feeds arbitrary bytes to the rack body reader as a rack file's content,
// then writes the rack out and reads that back, which must come out whole.
#include "../support/fakes.h"
#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianreader.h"
#include "common/bigendianwriter.h"
#include "rack/rackwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* home = nullptr;
RackWindow* rack = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool readBody(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BigEndianReader reader(&buffer);
    rack->ReadRackData(reader);
    return !reader.failed() && reader.atEnd();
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Carts are widgets: they need the GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    home = new QTemporaryDir;
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    auto* theApp = new App(new FakeMessageBoxes, new FakeKeyboardState);
    theApp->ourSandboxFilesFolder = home->filePath(QStringLiteral("VelmoraFiles"));
    // One rack for all inputs: its grid is built once, without a rack file.
    rack = new RackWindow;
    rack->ReadRack();
    // Qt keeps the fonts of the first laid-out title for good; laying one out
    // here keeps that from counting as a leak of the first input.
    rack->cart[0]->title = QStringLiteral("Warm-up");
    readBody(writeBody());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readBody(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    check(rack->numCarts >= 0 && rack->numCarts <= RackWindow::gridCarts);
    const QByteArray written = writeBody();
    check(readBody(written));
    check(writeBody() == written);
    return 0;
}
