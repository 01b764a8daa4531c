#pragma once

#include <QtGlobal>

// The process's open-file descriptors as the operating system limits them.
class OpenFiles {
public:
    // The soft limit on open descriptors; 1024, the usual default, when the
    // system reports none or an unlimited one.
    static qint64 limit();

    // Sets the soft limit, at most to the hard one; false when the system
    // refuses.
    static bool setLimit(qint64 soft);

    // Closes a descriptor that no socket object took over.
    static void close(qintptr descriptor);
};
