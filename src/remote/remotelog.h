#pragma once

#include <QLoggingCategory>

// The remote control's lines in the log: clients it closes or refuses, and
// connections it could not accept.
Q_DECLARE_LOGGING_CATEGORY(remoteLog)
