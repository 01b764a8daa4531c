#include "cart/cartclass.h"

#include "app/app.h"
#include "platform/ui/dropanswer.h"
#include "platform/ui/messageboxes.h"
#include "rack/rackservices.h"
#include "transfer/cartslots.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace {

// The child standing for a drop whose file is still being copied.
const QString pendingDropName = QStringLiteral("pendingDrop");

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return canonicalA.isEmpty() ? a == b : canonicalA == QFileInfo(b).canonicalFilePath();
}

void answerIfTaken(QDragMoveEvent& event)
{
    const CartDrop drop = CartClass::DropOf(event);
    if (!drop.file.isEmpty() || drop.cart)
        DropAnswer::acceptAsCopy(event);
}

} // namespace

CartDrop CartClass::DropOf(const QDropEvent& event)
{
    CartDrop drop;
    const QMimeData* data = event.mimeData();
    if (!data)
        return drop;
    // Only a file on this machine: a drop never fetches anything from the network.
    const QList<QUrl> urls = data->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        drop.file = urls.first().toLocalFile();
    // Cart drag data names carts by number: taken only from a drag that one
    // of this program's own widgets started.
    if (DropAnswer::fromThisProcess(event))
        drop.cart = CartDragData::fromMimeData(data);
    drop.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    return drop;
}

void CartClass::dragEnterEvent(QDragEnterEvent* event)
{
    answerIfTaken(*event);
}

void CartClass::dragMoveEvent(QDragMoveEvent* event)
{
    answerIfTaken(*event);
}

void CartClass::dropEvent(QDropEvent* event)
{
    const CartDrop drop = DropOf(*event);
    DropAnswer::acceptThenRun(*event, this, [this, drop] { Event_DropObject(drop); });
}

void CartClass::Event_DropObject(const CartDrop& drop)
{
    if (app().RefusesChanges())
        return;
    if (!drop.file.isEmpty())
        TakeDroppedFile(drop.file);
    if (drop.cart)
        TakeDroppedCart(*drop.cart, drop.shift);
}

void CartClass::TakeDroppedFile(const QString& dropped)
{
    // Taken blindly, a picture or a broken file would replace a good sound
    // with a cart that plays nothing.
    if (!CanTakeFile(dropped)) {
        // With managed copies on, what stops a folder is that it cannot be copied.
        const bool folderToCopy = app().preferences().prefsCopyFilesToOurSpecialFolder && QFileInfo(dropped).isDir();
        app().messages().Show(folderToCopy ? QStringLiteral("Cannot copy a directory") : NotPlayableMessage({dropped}));
        return;
    }
    // The last drop wins: the one before it, still being copied, loses its
    // asker and with it its copy.
    delete findChild<QObject*>(pendingDropName, Qt::FindDirectChildrenOnly);
    auto* pending = new QObject(this);
    pending->setObjectName(pendingDropName);
    const auto before = std::pair(file, title);
    app().PossiblyCopyFileToSandBox(dropped, pending, [this, pending, dropped, before](const QString& newFile) {
        delete pending;
        // What the operator gave the cart while the copy was made stays.
        if (std::pair(file, title) != before)
            return false;
        TakeFileOfDrop(newFile, dropped);
        return true;
    });
}

void CartClass::TakeFileOfDrop(const QString& newFile, const QString& dropped)
{
    // Let go without a stop, a sounding cart would go silent yet stay
    // "playing" for good, with the tally up and its log line lost.
    if (playing)
        ForceStopPlaying();
    ReleasePlayer();
    // The cart's managed copy dropped on it again is the file it is about to take.
    if (!sameFile(file, dropped))
        app().PossiblyDeleteSandboxFile(file);
    SetFile(newFile, QFileInfo(dropped).fileName());
    ForgetPlayed();
    SetDrawingInformation();
    update();
    app().UpdateCartInfoToRemote(int(rackNum), int(cartNum));
}

void CartClass::TakeDroppedCart(const CartDragRef& source, bool copy)
{
    // A cart that no open rack holds cannot be the one dragged: nothing changes.
    CartClass* dragged = app().cartSlots().At(source.rack, source.cart);
    if (!dragged || !wind)
        return;
    const int rack = wind->windowNum();
    if (!copy) {
        app().HandleRackCartSwap(source, rack, int(cartNum));
    } else if (dragged != this) {
        // Copied onto itself, the cart would first lose its player and its
        // managed file, and then copy from what is gone.
        if (playing)
            ForceStopPlaying();
        ReleasePlayer();
        app().PossiblyDeleteSandboxFile(file);
        app().HandleRackCartCopy(source, rack, int(cartNum));
    }
    ForgetPlayed();
    SetDrawingInformation();
    update();
}
