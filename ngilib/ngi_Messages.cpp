#include "ngilib/ngi_Messages.h"

const ngi_MessageT ngi_msgAuthRequest = {0xE0620008,
                                         MESSAGE_RECORD("i", "AUTHENTICATION REQUEST: %1$s")};
const ngi_MessageT ngi_msgSeparator = {0xE0620009, MESSAGE_RECORD("i", "----------------")};
const ngi_MessageT ngi_msgResponseOk = {0xE062000A, MESSAGE_RECORD("i", "RESPONSE: OK\n")};
const ngi_MessageT ngi_msgResponseCancel = {0xE062000B, MESSAGE_RECORD("i", "RESPONSE: Cancel\n")};
const ngi_MessageT ngi_msgResponseYes = {0xE062000C, MESSAGE_RECORD("i", "RESPONSE: Yes\n")};
const ngi_MessageT ngi_msgResponseNo = {0xE062000D, MESSAGE_RECORD("i", "RESPONSE: No\n")};
const ngi_MessageT ngi_msgErrorHeading = {0xE062000E, MESSAGE_RECORD("i", "ERROR: %1$s")};
const ngi_MessageT ngi_msgWarningHeading = {0xE062000F, MESSAGE_RECORD("i", "WARNING: %1$s")};
const ngi_MessageT ngi_msgMessageHeading = {0xE0620010, MESSAGE_RECORD("i", "MESSAGE: %1$s")};
const ngi_MessageT ngi_msgQueryHeading = {0xE0620011, MESSAGE_RECORD("i", "QUERY: %1$s")};
const ngi_MessageT ngi_msgSelectDirectory = {0xE0620012,
                                             MESSAGE_RECORD("i", "SELECT DIRECTORY: %1$s")};
const ngi_MessageT ngi_msgDirectory = {0xE0620013, MESSAGE_RECORD("i", "DIRECTORY: %1$s")};
const ngi_MessageT ngi_msgDefaultError = {0xE062001E, MESSAGE_RECORD("e", "Error")};
const ngi_MessageT ngi_msgLogLine = {0xE0050001, MESSAGE_RECORD("i", "%1$s")};

const ngi_MessageT* ngi_AnswerMessage(int p_nAnswer) {
    switch (p_nAnswer) {
        case 8:
            return &ngi_msgResponseOk;
        case 1:
            return &ngi_msgResponseCancel;
        case 4:
            return &ngi_msgResponseYes;
        case 2:
            return &ngi_msgResponseNo;
        default:
            return nullptr;
    }
}
