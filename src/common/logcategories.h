#pragma once

#include <QLoggingCategory>

// Every category the program logs to. Failures are warnings, written unless
// switched off; what is only worth knowing while looking into something is
// debug (and info), written only when asked for, as with
// QT_LOGGING_RULES="velmora.*=true" or "velmora.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(appLog) // velmora.app: the program's own debug lines
Q_DECLARE_LOGGING_CATEGORY(audioLog) // velmora.audio: sound files and the sound server
Q_DECLARE_LOGGING_CATEGORY(filesLog) // velmora.files: files the program saves
Q_DECLARE_LOGGING_CATEGORY(remoteLog) // velmora.remote: clients closed or refused, connections not accepted
Q_DECLARE_LOGGING_CATEGORY(documentsLog) // velmora.documents: documents handed over by the desktop
Q_DECLARE_LOGGING_CATEGORY(updateCheckLog) // velmora.updatecheck
Q_DECLARE_LOGGING_CATEGORY(dialogLog) // velmora.dialogs: the scripted file dialogs, the message boxes shown
