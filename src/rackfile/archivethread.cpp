#include "rackfile/archivethread.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/bigendianwriter.h"
#include "platform/ui/messageboxes.h"
#include "prefs/progresswindow.h"
#include "rack/rackwindow.h"

#include <QStringList>

ArchiveThread::ArchiveThread(QObject* parent)
    : MyFakeThreadClass(parent)
{
}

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
    BigEndianWriter stream(b.get());
    const CartClass* c = i < wind->cart.size() ? wind->cart[i] : nullptr;
    if (!wind->AddAFile(stream, c ? c->file : QString(), i))
        unreadable_.append(i);
    if (stream.failed()) {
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
