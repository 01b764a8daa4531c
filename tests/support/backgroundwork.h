#pragma once

#include "common/workercall.h"

#include <QObject>

// Hands over now what the work started in the background for `context` gives,
// as the event loop would once it is done.
inline void finishBackgroundWork(QObject& context)
{
    for (WorkerCall* call : context.findChildren<WorkerCall*>())
        call->finish();
}
