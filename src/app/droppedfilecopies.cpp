/*
 * Copies files on one worker thread and hands the results to their takers on the object's own
 * thread, in the order the requests were added. The worker shares only the counters in control_
 * and reports through a queued copyDone call, so requests_ needs no lock. copyDone marks a request
 * done, and handOnReady then works from the front of the queue while the front request is done, so
 * a quick request waits behind a slow copy.
 */
#include "app/droppedfilecopies.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 copyBlockSize = 64 * 1024;
constexpr int progressSteps = 1000;

// Reads until a read gives nothing, not until the reported size: some files
// report a size of 0 and still have bytes.
bool copyBytes(QFile& from, QFile& to, DroppedFileCopies::Control* control)
{
    for (;;) {
        // Checked once per block, so a stop waits for at most 64 KiB more.
        if (control && control->stop.load())
            return false;
        const QByteArray block = from.read(copyBlockSize);
        // A failed read also returns an empty block, so the error is tested before empty is taken
        // as the end.
        if (from.error() != QFileDevice::NoError)
            return false;
        if (block.isEmpty())
            return true;
        if (to.write(block) != block.size())
            return false;
        if (control)
            control->copied.fetch_add(block.size());
    }
}

} // namespace

DroppedFileCopies::DroppedFileCopies(QObject* parent) : QObject(parent)
{
    workers_.setMaxThreadCount(1);
    progressTimer_.setSingleShot(false);
    connect(&progressTimer_, &QTimer::timeout, this, &DroppedFileCopies::ProgressTimer_Action);
}

DroppedFileCopies::~DroppedFileCopies()
{
    // The order matters: closing_ makes copyDone delete finished copies instead of handing them
    // on, stop and clear cut the remaining work short, and the posted calls are run only once the
    // worker can post no more.
    closing_ = true;
    control_.stop.store(true);
    workers_.clear();
    workers_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    endProgress();
}

void DroppedFileCopies::handOn(const QString& file, QObject* asker, Taker take)
{
    // Enters the queue already done, so it is held back only by requests ahead of it.
    add(Request{0, file, {}, asker, std::move(take), {}, true, false});
}

void DroppedFileCopies::copy(const QString& source, const QString& destination, QObject* asker, Taker take, Failure failed)
{
    // The first tick comes after slowCopyMs, so copying that ends sooner shows no progress window.
    if (!progressTimer_.isActive())
        progressTimer_.start(slowCopyMs);
    bytesToCopy_ += QFileInfo(source).size();
    const quint64 id = nextId_++;
    add(Request{id, source, destination, asker, std::move(take), std::move(failed), false, false});
    workers_.start([this, id, source, destination] {
        const bool copied = copyFile(source, destination, &control_);
        QMetaObject::invokeMethod(
            this, [this, id, copied] { copyDone(id, copied); }, Qt::QueuedConnection);
    });
}

// Lets running and waiting copies end, then delivers their queued copyDone calls at once instead
// of leaving them to the event loop.
void DroppedFileCopies::finish()
{
    workers_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void DroppedFileCopies::add(Request request)
{
    requests_.push_back(std::move(request));
    handOnReady();
}

void DroppedFileCopies::copyDone(quint64 id, bool copied)
{
    const auto request = std::find_if(requests_.begin(), requests_.end(), [id](const Request& r) { return r.id == id; });
    if (request == requests_.end())
        return;
    // Quitting, no drop can take it any more.
    if (closing_) {
        if (copied)
            QFile::remove(request->destination);
        requests_.erase(request);
        return;
    }
    request->done = true;
    request->copied = copied;
    handOnReady();
}

void DroppedFileCopies::handOnReady()
{
    // A message shown while a drop is handed on runs the event loop: the
    // drops after it wait for the loop below, so that they keep their order.
    if (handingOn_)
        return;
    handingOn_ = true;
    while (!requests_.empty() && requests_.front().done)
        handOnFront();
    handingOn_ = false;
    if (requests_.empty())
        endProgress();
}

void DroppedFileCopies::handOnFront()
{
    // Moved out and popped before any callback runs: a callback may run the event loop, which can
    // add requests to the queue.
    const Request request = std::move(requests_.front());
    requests_.pop_front();
    const bool taken = [&request] {
        if (!request.asker)
            return false;
        if (request.destination.isEmpty())
            return request.take(request.source);
        if (request.copied)
            return request.take(request.destination);
        request.failed();
        request.take(request.source);
        return false;
    }();
    // A fresh name nobody else knows: a copy not taken is nobody's.
    if (request.copied && !taken)
        QFile::remove(request.destination);
}

void DroppedFileCopies::ProgressTimer_Action()
{
    progressTimer_.setInterval(progressPeriodMs);
    if (!busy()) {
        endProgress();
        return;
    }
    if (!progress_) {
        progress_ = new ProgressWindow();
        progress_->init(QStringLiteral("Copying"), progressSteps);
    }
    // The worker may be adding to control_.copied, so it is never reset; progress counts from
    // copiedBefore_. With 1,500,000 of 3,000,000 bytes copied the value is 500 of 1000.
    const qint64 copied = control_.copied.load() - copiedBefore_;
    const qint64 steps = bytesToCopy_ > 0 ? copied * progressSteps / bytesToCopy_ : 0;
    // A source can hold more bytes than the size it reported, so the value is clamped.
    progress_->setValue(int(std::clamp<qint64>(steps, 0, progressSteps)));
}

void DroppedFileCopies::endProgress()
{
    progressTimer_.stop();
    if (progress_)
        progress_->close();
    bytesToCopy_ = 0;
    copiedBefore_ = control_.copied.load();
}

// Without a control the copy cannot be stopped and is not counted. On failure the partial file
// made here is removed; a destination that existed before stays, because opening it fails first.
bool DroppedFileCopies::copyFile(const QString& source, const QString& destination, Control* control)
{
    // Only regular files: reading a FIFO or a device would never end.
    if (!QFileInfo(source).isFile())
        return false;
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    QFile to(destination);
    // NewOnly never replaces an existing file and never writes through a link.
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Written bytes may still be buffered, so an error such as a full disk can appear only at the
    // flush or the close.
    const bool copied = copyBytes(from, to, control) && to.flush();
    to.close();
    if (!copied || to.error() != QFileDevice::NoError) {
        to.remove();
        return false;
    }
    return true;
}
