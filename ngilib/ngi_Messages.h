// Messages of the interaction framework's base code: codes and default
// records.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

typedef MessageT ngi_MessageT;

extern const ngi_MessageT ngi_msgAuthRequest;     // "AUTHENTICATION REQUEST: %1$s"
extern const ngi_MessageT ngi_msgSeparator;       // "----------------"
extern const ngi_MessageT ngi_msgResponseOk;      // "RESPONSE: OK\n"
extern const ngi_MessageT ngi_msgResponseCancel;  // "RESPONSE: Cancel\n"
extern const ngi_MessageT ngi_msgResponseYes;     // "RESPONSE: Yes\n"
extern const ngi_MessageT ngi_msgResponseNo;      // "RESPONSE: No\n"
extern const ngi_MessageT ngi_msgErrorHeading;    // "ERROR: %1$s"
extern const ngi_MessageT ngi_msgWarningHeading;  // "WARNING: %1$s"
extern const ngi_MessageT ngi_msgMessageHeading;  // "MESSAGE: %1$s"
extern const ngi_MessageT ngi_msgQueryHeading;    // "QUERY: %1$s"
extern const ngi_MessageT ngi_msgSelectDirectory; // "SELECT DIRECTORY: %1$s"
extern const ngi_MessageT ngi_msgDirectory;       // "DIRECTORY: %1$s"
extern const ngi_MessageT ngi_msgDefaultError;    // "Error"
extern const ngi_MessageT ngi_msgLogLine;         // "%1$s", every line of the log interaction

// The answer line's message for an answer value; null for a value that has
// no answer line (anything but 1, 2, 4 and 8).
const ngi_MessageT* ngi_AnswerMessage(int p_nAnswer);
