#pragma once

#include <QtGlobal>

// Hands bytes straight to a connected socket's descriptor, without waiting:
// what the system takes at once goes, the rest stays with the caller.
class SocketSend {
public:
    // The number of bytes the system took (0 when its buffer is full), or -1
    // when the connection has failed; never raises SIGPIPE.
    static qint64 now(qintptr descriptor, const char* data, qint64 size);
};
