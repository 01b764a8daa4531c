/*
 * Defines the logging categories with a warning threshold, so debug and info lines stay off until
 * a logging rule enables them.
 */
#include "common/logcategories.h"

Q_LOGGING_CATEGORY(appLog, "velmora.app", QtWarningMsg)
Q_LOGGING_CATEGORY(audioLog, "velmora.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(filesLog, "velmora.files", QtWarningMsg)
Q_LOGGING_CATEGORY(remoteLog, "velmora.remote", QtWarningMsg)
Q_LOGGING_CATEGORY(documentsLog, "velmora.documents", QtWarningMsg)
Q_LOGGING_CATEGORY(updateCheckLog, "velmora.updatecheck", QtWarningMsg)
Q_LOGGING_CATEGORY(dialogLog, "velmora.dialogs", QtWarningMsg)
