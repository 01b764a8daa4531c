#include "rack/rackwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/pstring.h"
#include "platform/os/plainfiles.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "rackfile/oldrackfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QByteArray RackWindow::ConvertFromCString(const QByteArray& text)
{
    // A full field without a terminating zero is the whole field.
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

bool RackWindow::OldFileImportRack()
{
    if (app().RefusesChanges())
        return true;
    const QString chosen = app().fileDialogs().OpenFile(QStringLiteral("Old racks (*)"));
    if (chosen.isEmpty())
        return true;
    QFile stored(chosen);
    std::optional<OldRackFile> old;
    // Only regular files: a FIFO would block the program.
    if (PlainFiles::openForReading(stored))
        old = OldRackFile::Read(stored, app().ourSandboxFilesFolder());
    if (!old) {
        app().messages().Show(QStringLiteral("\"%1\" could not be imported: it is not a rack of the old format, "
                                             "or it is damaged. Nothing was changed.")
                                  .arg(QDir::toNativeSeparators(chosen)));
        return true;
    }
    ApplyOldRack(*old);
    return true;
}

void RackWindow::ApplyOldRack(const OldRackFile& old)
{
    rackNameBytes_ = old.rackName;
    rackName = PString::decode(old.rackName);
    setWindowTitle(rackName);
    const qint64 carts = std::min<qint64>(builtCarts(), old.carts.size());
    for (qint64 j = 0; j < carts; ++j) {
        const OldRackFile::Cart& record = old.carts[j];
        CartClass& c = *carts_[j];
        // The old texts keep their bytes, whatever their character set.
        c.titleBytes = record.title;
        c.title = PString::decode(record.title);
        c.volume = record.volume;
        c.hotkeyBytes = record.hotkey ? QByteArray(1, char(record.hotkey)) : QByteArray();
        c.hotkey = PString::decode(c.hotkeyBytes);
        c.modifiers = record.modifiers;
        c.buttonColor = record.buttonColor;
        c.duration = record.duration;
        c.abort = record.abort;
        c.looping = record.looping;
        // A rate of 0 would leave every fade of the cart stuck.
        c.fadeRate = std::max<qint64>(record.fadeRate, 1);
        c.oneShot = record.oneShot;
    }
    cartSize = old.cartSize;
    for (qint64 i = 0; i < carts; ++i) {
        CartClass& c = *carts_[i];
        // The cart plays the file it now names, not the one it held before.
        if (c.playing)
            c.ForceStopPlaying();
        c.file = old.carts[i].file;
        c.TakeOwnPlayer();
        c.SetDrawingInformation();
    }
    // The carts paint their own faces: the window's repaint leaves them as they were.
    update();
    for (CartClass* c : carts_)
        if (c)
            c->update();
}
