#pragma once

#include <functional>
#include <memory>

class QDropEvent;
class QMimeData;
class QObject;

// How every drop target answers the drag source. A drop always copies: a
// file manager told "move" deletes the operator's original once the drop
// ends. And the drop's work runs only after the answer, from the event loop:
// a message box opened inside the drop would hold the drag source until it
// is dismissed.
class DropAnswer {
public:
    // Accepts an enter, a move or a drop as a copy, whatever the source proposed.
    static void acceptAsCopy(QDropEvent& event);
    // Accepts the drop as a copy and runs `work` from the event loop, unless
    // `context` is gone by then.
    static void acceptThenRun(QDropEvent& event, QObject* context, std::function<void()> work);
    // What drop targets read of a drag, its files and its cart data, kept
    // beyond the drop: the drag's own data goes when the drop returns.
    static std::shared_ptr<const QMimeData> keep(const QMimeData* data);
    // The drag was started by a widget of this program.
    static bool fromThisProcess(const QDropEvent& event);
};
