#include "rackfile/archivewriter.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianwriter.h"
#include "platform/ui/messageboxes.h"
#include "prefs/progresswindow.h"
#include "rack/rackwindow.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

namespace {

// A tick only glances at the worker: a hot key or a remote client is never
// held behind a wait for longer than that.
constexpr std::chrono::milliseconds tickWait(1);
// How long a quit waits for an archive already taking its file's place.
constexpr std::chrono::milliseconds commitWaitAtQuit(100);

// Detached: a program quitting in the middle of a long file must not wait for it.
void runOnWorker(const std::function<void()>& work)
{
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}

template <typename T> bool readyAfterGlance(const std::future<T>& pending)
{
    return pending.wait_for(tickWait) == std::future_status::ready;
}

} // namespace

ArchiveWriter::ArchiveWriter(QObject* parent) : PeriodicTask(parent) {}

// A worker still busy with a long file is left to end on its own; it holds
// the unfinished archive until then, which is never committed. A commit
// already under way ends as it began.
ArchiveWriter::~ArchiveWriter()
{
    if (progress)
        progress->close();
}

void ArchiveWriter::Action()
{
    if (committed_.valid()) {
        if (readyAfterGlance(committed_))
            Finish(committed_.get());
        return;
    }
    if (!rack || !output) {
        Finish(false);
        return;
    }
    if (!progress) {
        progress = new ProgressWindow();
        progress->init(QStringLiteral("Archiving"), lastCartIndex);
    }
    if (!pending_.valid()) {
        const CartClass* c = nextCart < rack->carts().size() ? rack->cart(nextCart) : nullptr;
        // A cart without a file adds nothing and needs no worker.
        if (!c || c->file.isEmpty()) {
            TakeOutcome(Outcome{});
            return;
        }
        StartCart(c->file);
    }
    if (readyAfterGlance(pending_))
        TakeOutcome(pending_.get());
}

void ArchiveWriter::Abandon()
{
    if (!running())
        return;
    stop();
    if (committed_.valid() && committed_.wait_for(commitWaitAtQuit) == std::future_status::ready) {
        Finish(committed_.get());
        return;
    }
    const QString reason = committed_.valid() ? QStringLiteral(
                               "Velmora quit while it was being stored on the disk, so it may be missing")
                                              : QStringLiteral("Velmora quit before every cart was in it");
    if (progress)
        progress->close();
    const QString path = output->fileName();
    output.reset();
    app().messages().Show(FailureText(path, reason));
}

void ArchiveWriter::StartCart(const QString& file)
{
    auto outcome = std::make_shared<std::promise<Outcome>>();
    pending_ = outcome->get_future();
    const auto archive = [outcome, out = output, file, cart = nextCart] {
        BigEndianWriter stream(out.get());
        const bool readable = RackWindow::AddAFile(stream, file, cart);
        outcome->set_value(Outcome{readable, !stream.failed()});
    };
    runOnWorker(archive);
}

// The commit waits until the disk holds the whole archive: for hundreds of
// megabytes, a good part of a second.
void ArchiveWriter::StartCommit()
{
    auto committed = std::make_shared<std::promise<bool>>();
    committed_ = committed->get_future();
    runOnWorker([committed, out = output] { committed->set_value(out->commit()); });
}

void ArchiveWriter::TakeOutcome(const Outcome& outcome)
{
    if (!outcome.readable)
        unreadable_.append(nextCart);
    if (!outcome.written) {
        Finish(false);
        return;
    }
    progress->setValue(int(nextCart));
    ++nextCart;
    if (nextCart > rack->numCarts - 1)
        StartCommit();
}

QString ArchiveWriter::FailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("The archive ") + path + QStringLiteral(" could not be written: ") + reason;
}

// A full disk must not leave an archive that looks complete: it has no end
// marker, so only a committed file counts.
void ArchiveWriter::Finish(bool written)
{
    stop();
    if (progress)
        progress->close();
    if (!output)
        return;
    const QString path = output->fileName();
    const QString reason = output->errorString();
    output.reset();
    if (!written) {
        app().messages().Show(FailureText(path, reason));
        return;
    }
    if (unreadable_.isEmpty())
        return;
    QStringList carts;
    for (qint64 n : unreadable_)
        carts << QString::number(n + 1);
    app().messages().Show(QStringLiteral("The sound files of these carts could not be read and are "
                                         "not in the archive: ")
                          + carts.join(QStringLiteral(", ")));
}
