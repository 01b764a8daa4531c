/*
 * Shows the Racks-menu order as a draggable list and writes it back to the application.
 * UpdateTheList builds one row per menu position and stores the rack number in it, so a dragged
 * row takes its number along. Dragging changes only the list; closeEvent hands over to
 * Event_CancelClose, which turns the rows' order into the menu order. The reset button works the
 * other way round: it changes the application's order first and then rebuilds the rows.
 */
#include "racktools/organizerackswindow.h"

#include "app/app.h"
#include "app/menubar.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/windowstack.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int contentWidth = 600;
constexpr int contentHeight = 400;

// A damaged order must not read outside the names; such a row shows no name.
QString NameOfRack(qint64 rackNumber)
{
    // Rack numbers start at 1, so rack 1 is name 0. The count and the list of names are checked
    // separately, as either may be the shorter.
    if (rackNumber < 1 || rackNumber > app().numRacks() || rackNumber > app().rackNames().size())
        return {};
    return app().rackNames()[rackNumber - 1];
}

// The Racks-menu positions in use.
int MenuPositions()
{
    // The smaller of the two sizes keeps every loop over positions inside the stored order.
    return static_cast<int>(std::min<qint64>(app().numRacks(), app().preferences().rackMenuOrder.size()));
}

} // namespace

OrganizeRacksWindow::OrganizeRacksWindow(QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)), RackOrderList(new QListWidget(content_)),
      ResetOrderButton(new QPushButton(QStringLiteral("Reset To Default Order"), content_))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Organize Racks"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QMenuBar* menus = app().menuBar().createMenuBar(this);
    layout->setMenuBar(menus);
    layout->addWidget(content_);
    app().windowStack().add(this);

    RackOrderList->setObjectName(QStringLiteral("RackOrderList"));
    RackOrderList->setSelectionMode(QAbstractItemView::SingleSelection);
    RackOrderList->setDragDropMode(QAbstractItemView::InternalMove);
    RackOrderList->setDefaultDropAction(Qt::MoveAction);
    RackOrderList->setDropIndicatorShown(false);
    RackOrderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RackOrderList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RackOrderList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResetOrderButton->setObjectName(QStringLiteral("ResetOrderButton"));
    ResetOrderButton->setFixedSize(163, 20);
    ResetOrderButton->setAutoDefault(false);
    setTabOrder(RackOrderList, ResetOrderButton);
    connect(ResetOrderButton, &QPushButton::clicked, this, &OrganizeRacksWindow::ResetOrderButton_Action);

    // The list takes every pixel the window grows by; the button keeps its
    // distance from the bottom left corner.
    auto* rows = new QVBoxLayout(content_);
    rows->setContentsMargins(0, 0, 0, 20);
    rows->setSpacing(12);
    rows->addWidget(RackOrderList, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 0, 0, 0);
    buttonRow->addWidget(ResetOrderButton);
    buttonRow->addStretch(1);
    rows->addLayout(buttonRow);
    // The menu bar's height comes on top, so that the content keeps its 400 pixels.
    resize(contentWidth, contentHeight + menus->sizeHint().height());

    Event_Open();
    show();
}

OrganizeRacksWindow* OrganizeRacksWindow::ShowShared()
{
    // The window deletes itself on close, which clears this pointer; the next call then makes a
    // new one.
    static QPointer<OrganizeRacksWindow> shared;
    if (!shared)
        shared = new OrganizeRacksWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

void OrganizeRacksWindow::Event_Open()
{
    UpdateTheList();
}

void OrganizeRacksWindow::UpdateTheList()
{
    RackOrderList->clear();
    for (int p = 0; p < MenuPositions(); ++p) {
        const qint64 rackNumber = app().preferences().rackMenuOrder[p];
        auto* row = new QListWidgetItem(NameOfRack(rackNumber), RackOrderList);
        row->setData(rackNumberRole, rackNumber);
        // Without the drop flag a row cannot be dropped onto another and replace it; drops land
        // between rows.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

void OrganizeRacksWindow::ResetOrderButton_Action()
{
    // Positions count from 0 and racks from 1: position 0 gets rack 1, position 1 gets rack 2.
    for (int p = 0; p < MenuPositions(); ++p)
        app().setRackAtMenuPosition(p, p + 1);
    // The menu follows at once: an item left with its old label would open
    // another rack than it names.
    app().UpdateAllRackMenuItems();
    app().messages().Show(QStringLiteral("The racks have been reset to the default order."));
    // The rows must follow the reset, or the next close would write the old order back over it.
    UpdateTheList();
}

bool OrganizeRacksWindow::Event_CancelClose(bool)
{
    for (int r = 0; r < RackOrderList->count() && r < MenuPositions(); ++r)
        app().setRackAtMenuPosition(r, RackOrderList->item(r)->data(rackNumberRole).toLongLong());
    app().UpdateAllRackMenuItems();
    // False lets closeEvent accept the close.
    return false;
}

void OrganizeRacksWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(app().quitting()))
        event->ignore();
    else
        event->accept();
}
