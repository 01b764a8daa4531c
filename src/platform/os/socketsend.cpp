/*
 * Sends without blocking, repeats a call that a signal interrupted, and tells a full buffer from a
 * failure by errno.
 */
#include "platform/os/socketsend.h"

#include <cerrno>
#include <sys/socket.h>

qint64 SocketSend::now(qintptr descriptor, const char* data, qint64 size)
{
    for (;;) {
        const ssize_t sent = ::send(int(descriptor), data, size_t(size), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return sent;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}
