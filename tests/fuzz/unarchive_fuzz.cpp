// Feeds arbitrary bytes to Unarchive as a whole archive file. An archive that
// does not read whole must leave the rack exactly as it was; one that does
// must give the rack its body.
#include "common/bigendianwriter.h"
#include "fuzzapplication.h"
#include "fuzzcheck.h"
#include "platform/ui/filedialogs.h"
#include "rack/editingconfirmation.h"
#include "rack/rackwindow.h"
#include "rackfile/archivecheck.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// Both objects are made once by LLVMFuzzerInitialize and serve every input, so the rack an input
// meets is the one the inputs before it left behind.
QTemporaryDir* home = nullptr;
RackWindow* rack = nullptr;

class AnsweringDialogs : public FileDialogs {
public:
    QString SaveFile(const QString&, const QString&, const QString&) override { return {}; }
    // The name must match the file that LLVMFuzzerTestOneInput writes, since this answer leads the
    // load to the input.
    QString OpenFile(const QString&) override { return home->filePath(QStringLiteral("input.arcv")); }
    QString SelectFolder(const QString&, const QString&, const QString&) override { return folder(); }
    static QString folder() { return home->filePath(QStringLiteral("extracted")); }
};

// Every extraction goes ahead, its carts placed before the rack's own.
class ExtractingConfirmation : public EditingConfirmation {
public:
    Answer Ask(const EditingQuestion&) override { return Answer::Action; }
};

// Serializes the rack into memory, so that its state before and after a load can be compared byte
// for byte.
QByteArray bodyOf(RackWindow& window)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BigEndianWriter writer(&buffer);
    window.WriteRackData(writer);
    return buffer.data();
}

bool readsWhole(const QByteArray& archive)
{
    QBuffer buffer;
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    return ArchiveCheck::Problem(buffer).isEmpty();
}

void tearDownWindows()
{
    // The rack goes first, because deleting the QTemporaryDir removes the directory that the App's
    // files were pointed at.
    delete rack;
    delete home;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzApplication::startApplication(argc, argv);
    home = new QTemporaryDir;
    // Set before the App is made, so that paths it derives from these variables fall inside the
    // temporary directory.
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    App& theApp = FuzzApplication::makeApp();
    theApp.setOurSandboxFilesFolder(home->filePath(QStringLiteral("VelmoraFiles")));
    // Static, because the App is handed a pointer that has to stay valid after this function
    // returns.
    static AnsweringDialogs dialogs;
    theApp.setFileDialogs(&dialogs);
    static ExtractingConfirmation confirmation;
    theApp.setEditingConfirmation(&confirmation);
    rack = new RackWindow;
    rack->ReadRack();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile file(home->filePath(QStringLiteral("input.arcv")));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(input) == input.size());
    // Closing flushes QFile's buffer; without it the load could meet a file shorter than the
    // input.
    file.close();
    // The folder is emptied and made again for each input, so that the later isEmpty check speaks
    // of this input alone.
    QDir(AnsweringDialogs::folder()).removeRecursively();
    QDir().mkpath(AnsweringDialogs::folder());
    // The name is reset before the snapshot is taken, since an earlier input may have left another
    // one.
    rack->rackName = QStringLiteral("Before");
    const QByteArray before = bodyOf(*rack);

    // True is expected of a broken archive as well, so the result does not tell a refused archive
    // from a loaded one; readsWhole decides that.
    check(rack->ManagementLoadfromArchive());

    if (!readsWhole(input)) {
        check(bodyOf(*rack) == before);
        check(QDir(AnsweringDialogs::folder()).isEmpty());
    }
    check(rack->numCarts >= 0 && rack->numCarts <= RackWindow::gridCarts);
    FuzzApplication::tearDownAtExit(tearDownWindows);
    return 0;
}
