#include "rackfile/archivethread.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianwriter.h"
#include "platform/ui/messageboxes.h"
#include "prefs/progresswindow.h"
#include "rack/rackwindow.h"

#include <QStringList>

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// A tick waits for the worker no longer than its own period: between ticks
// the event loop runs on.
constexpr std::chrono::milliseconds tickWait(MyFakeThreadClass::runPeriodMs);

} // namespace

ArchiveThread::ArchiveThread(QObject* parent)
    : MyFakeThreadClass(parent)
{
}

// A worker still busy with a long file is left to end on its own; it holds
// the unfinished archive until then, which is never committed.
ArchiveThread::~ArchiveThread()
{
    if (w)
        w->close();
}

void ArchiveThread::Action()
{
    if (!wind || !b) {
        Finish(false);
        return;
    }
    if (!w) {
        w = new ProgressWindow();
        w->init(QStringLiteral("Archiving"), lastCartIndex);
    }
    if (!pending_.valid()) {
        const CartClass* c = i < wind->cart.size() ? wind->cart[i] : nullptr;
        // A cart without a file adds nothing and needs no worker.
        if (!c || c->file.isEmpty()) {
            TakeOutcome(Outcome{});
            return;
        }
        StartCart(c->file);
    }
    if (pending_.wait_for(tickWait) != std::future_status::ready)
        return;
    TakeOutcome(pending_.get());
}

void ArchiveThread::StartCart(const QString& file)
{
    auto outcome = std::make_shared<std::promise<Outcome>>();
    pending_ = outcome->get_future();
    const auto archive = [outcome, out = b, file, cart = i] {
        BigEndianWriter stream(out.get());
        const bool readable = RackWindow::AddAFile(stream, file, cart);
        outcome->set_value(Outcome{readable, !stream.failed()});
    };
    // Detached: a program quitting in the middle of a long file must not wait for it.
    try {
        std::thread(archive).detach();
    } catch (const std::system_error&) {
        archive();
    }
}

void ArchiveThread::TakeOutcome(const Outcome& outcome)
{
    if (!outcome.readable)
        unreadable_.append(i);
    if (!outcome.written) {
        Finish(false);
        return;
    }
    w->setValue(int(i));
    ++i;
    if (i > wind->numCarts - 1)
        Finish(true);
}

QString ArchiveThread::FailureText(const QString& path, const QString& reason)
{
    return QStringLiteral("The archive ") + path + QStringLiteral(" could not be written: ") + reason;
}

// A full disk must not leave an archive that looks complete: it has no end
// marker, so only a committed file counts.
void ArchiveThread::Finish(bool written)
{
    stop();
    if (w)
        w->close();
    if (!b)
        return;
    const QString path = b->fileName();
    written = written && b->commit();
    const QString reason = b->errorString();
    b.reset();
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
