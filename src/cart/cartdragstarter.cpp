/*
 * Runs a cart's drag through QDrag, allowing a copy or a move.
 */
#include "cart/cartdragstarter.h"

#include "cart/cartclass.h"

#include <QDrag>
#include <QMimeData>

void QtCartDragStarter::start(CartClass* cart, QMimeData* data)
{
    auto* drag = new QDrag(cart);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}
