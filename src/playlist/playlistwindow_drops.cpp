#include "playlist/playlistwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "common/cartdragdata.h"
#include "platform/ui/filedialogs.h"
#include "rack/rackwindow.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

void PlayListWindow::EntryList_DropObject(const QMimeData& data, bool fromThisProcess)
{
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            // Only files on this machine: a drop never fetches anything.
            if (!url.isLocalFile())
                continue;
            const QString dropped = url.toLocalFile();
            const QString title = QFileInfo(dropped).fileName();
            app().PossiblyCopyFileToSandBox(dropped, this, [this, title](const QString& file) {
                AddFile(file, title, 0, 0);
                dirty = true;
                return true;
            });
        }
        return;
    }
    // Cart drag data names a cart by numbers: taken only from this program's
    // own drags, and only for a rack that has a window.
    if (!fromThisProcess)
        return;
    const std::optional<CartDragRef> ref = CartDragData::fromMimeData(&data);
    if (!ref || ref->rack >= app().racks().size() || !app().racks()[ref->rack])
        return;
    const RackWindow& rack = *app().racks()[ref->rack];
    const CartClass* cart = rack.cart(ref->cart);
    if (!cart || cart->file.isEmpty())
        return;
    AddFile(cart->file, cart->title, 0, 0);
    dirty = true;
}

void PlayListWindow::addChosenFile()
{
    const QString chosen = app().fileDialogs().OpenFile(QString());
    if (chosen.isEmpty())
        return;
    AddFile(chosen, QFileInfo(chosen).fileName(), 0, 0);
    dirty = true;
}

void PlayListWindow::AddFileButton_Action()
{
    addChosenFile();
}

bool PlayListWindow::_FileAddFileToPlaylist_Action()
{
    addChosenFile();
    return true;
}
