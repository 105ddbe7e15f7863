#include "ngilib/ngi_Messages.h"

const ngi_MessageT ngi_msgAuthRequest = {0xE0620008, "\001\001i\001AUTHENTICATION REQUEST: %1$s"};
const ngi_MessageT ngi_msgSeparator = {0xE0620009, "\001\001i\001----------------"};
const ngi_MessageT ngi_msgResponseOk = {0xE062000A, "\001\001i\001RESPONSE: OK\n"};
const ngi_MessageT ngi_msgResponseCancel = {0xE062000B, "\001\001i\001RESPONSE: Cancel\n"};
const ngi_MessageT ngi_msgResponseYes = {0xE062000C, "\001\001i\001RESPONSE: Yes\n"};
const ngi_MessageT ngi_msgResponseNo = {0xE062000D, "\001\001i\001RESPONSE: No\n"};
const ngi_MessageT ngi_msgErrorHeading = {0xE062000E, "\001\001i\001ERROR: %1$s"};
const ngi_MessageT ngi_msgWarningHeading = {0xE062000F, "\001\001i\001WARNING: %1$s"};
const ngi_MessageT ngi_msgMessageHeading = {0xE0620010, "\001\001i\001MESSAGE: %1$s"};
const ngi_MessageT ngi_msgQueryHeading = {0xE0620011, "\001\001i\001QUERY: %1$s"};
const ngi_MessageT ngi_msgSelectDirectory = {0xE0620012, "\001\001i\001SELECT DIRECTORY: %1$s"};
const ngi_MessageT ngi_msgDirectory = {0xE0620013, "\001\001i\001DIRECTORY: %1$s"};
const ngi_MessageT ngi_msgQueryText = {0xE0620015, "\001\001i\001%1$s"};
const ngi_MessageT ngi_msgDefaultError = {0xE062001E, "\001\001e\001Error"};
const ngi_MessageT ngi_msgLogLine = {0xE0050001, "\001\001i\001%1$s"};

const ngi_MessageT* ngi_AnswerMessage(int p_nAnswer) {
    switch (p_nAnswer) {
        case 8: return &ngi_msgResponseOk;
        case 1: return &ngi_msgResponseCancel;
        case 4: return &ngi_msgResponseYes;
        case 2: return &ngi_msgResponseNo;
        default: return nullptr;
    }
}
