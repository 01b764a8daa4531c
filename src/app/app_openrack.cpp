/*
 * Opens rack windows and brings up the one picked by menu position. DisplayRack turns the position
 * into a slot, shows the window there or has OpenRack make it, then highlights a cart if asked. A
 * null entry in racks_ means the slot has no window.
 */
#include "app/app.h"

#include "cart/cartclass.h"
#include "rack/rackwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The wait cursor for as long as the rack takes to open, whichever way it ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void App::OpenRack(int rackIndex)
{
    // Slot 50 exists in `racks` but has no name, menu item or open flag.
    if (rackIndex < 0 || rackIndex >= rackSlots - 1)
        return;
    const WaitCursor waiting;
    if (ourRacksFolder_.isEmpty() || !QFileInfo(ourRacksFolder_).isDir())
        return;
    QString rackFile = FindRackFile(rackIndex);
    auto* window = new RackWindow();
    racks_[rackIndex] = window;
    if (rackFile.isEmpty()) {
        // Names count from 1: slot 4 without a file becomes "Untitled 5" and gets the path "Rack
        // 5".
        window->rackName = QStringLiteral("Untitled ") + QString::number(rackIndex + 1);
        rackFile = QDir(ourRacksFolder_).filePath(QStringLiteral("Rack ") + QString::number(rackIndex + 1));
    }
    window->setWindowNum(rackIndex);
    window->init(rackFile);
}

void App::DisplayRack(int menuPosition, int cartIndex)
{
    if (menuPosition < 0 || menuPosition >= rackSlots - 1)
        return;
    // The menu order holds rack numbers from 1, so a stored 3 means slot 2, and a stored 0 gives
    // -1 and is refused below.
    const qint64 rackIndex = preferences_.rackMenuOrder[menuPosition] - 1;
    if (rackIndex < 0 || rackIndex >= rackSlots - 1)
        return;
    if (RackWindow* rack = racks_[rackIndex])
        rack->Show();
    else
        OpenRack(int(rackIndex));
    // Read again, since OpenRack may have filled the slot or returned without making a window.
    RackWindow* rack = racks_[rackIndex];
    if (rack && cartIndex >= 0 && cartIndex < rack->numCarts && rack->cart(cartIndex)) {
        rack->cart(cartIndex)->highlight = true;
        rack->cart(cartIndex)->update();
    }
}
