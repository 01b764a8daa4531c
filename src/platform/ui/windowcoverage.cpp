#include "platform/ui/windowcoverage.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* xConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Adds the visibility notices to what Qt already asked of the window.
bool selectVisibilityNotices(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return false;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return true;
}

} // namespace

WindowCoverage::WindowCoverage()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

WindowCoverage::~WindowCoverage()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void WindowCoverage::follow(QWidget& window, Listener listener)
{
    xcb_connection_t* connection = xConnection();
    if (!connection || !window.windowHandle())
        return;
    const auto native = quint32(window.winId());
    const auto it = followed_.constFind(native);
    if (it != followed_.constEnd() && it->window == &window)
        return;
    // A window gone may have left its number to this one.
    followed_.removeIf([](const auto& entry) { return !entry.value().window; });
    if (selectVisibilityNotices(connection, native))
        followed_.insert(native, {&window, std::move(listener), false});
}

bool WindowCoverage::tells()
{
    return xConnection() != nullptr;
}

bool WindowCoverage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* notice = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        note(notice->window, notice->state == XCB_VISIBILITY_FULLY_OBSCURED);
        break;
    }
    // A part of the window shows again: were a visibility notice ever lost,
    // this still brings back what was resting.
    case XCB_EXPOSE:
        note(reinterpret_cast<const xcb_expose_event_t*>(event)->window, false);
        break;
    default:
        break;
    }
    // Qt handles every event as before.
    return false;
}

void WindowCoverage::note(quint32 nativeWindow, bool covered)
{
    const auto it = followed_.find(nativeWindow);
    if (it == followed_.end() || it->covered == covered || !it->window)
        return;
    it->covered = covered;
    it->listener(covered);
}
