/*
 * Answers drags as copies, defers a drop's work to the event loop and copies the drag data that
 * must outlive the drop.
 */
#include "platform/ui/dropanswer.h"

#include "common/cartdragdata.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

void DropAnswer::acceptAsCopy(QDropEvent& event)
{
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

void DropAnswer::acceptThenRun(QDropEvent& event, QObject* context, std::function<void()> work)
{
    acceptAsCopy(event);
    // A zero timer fires only once control is back in the event loop, and Qt drops it if context
    // is destroyed first.
    QTimer::singleShot(0, context, std::move(work));
}

std::shared_ptr<const QMimeData> DropAnswer::keep(const QMimeData* data)
{
    // Null data gives an empty object, so callers get a non-null pointer either way.
    auto kept = std::make_shared<QMimeData>();
    if (!data)
        return kept;
    if (data->hasUrls())
        kept->setUrls(data->urls());
    if (data->hasFormat(CartDragData::mimeType))
        kept->setData(CartDragData::mimeType, data->data(CartDragData::mimeType));
    return kept;
}

bool DropAnswer::fromThisProcess(const QDropEvent& event)
{
    // Qt gives no source object for a drag from another program.
    return qobject_cast<const QWidget*>(event.source()) != nullptr;
}
