/*
 * Defines the log category under which remote control writes its warnings.
 */
#include "remote/remotelog.h"

Q_LOGGING_CATEGORY(remoteLog, "velmora.remote")
