/*
 * Sends component trace lines to TrcCOM, converting each format to the system encoding first, and
 * shifts its indentation while enabled.
 */
#include "common/comlib/ComTrace.h"

#include "common/string/api/Sys8C.h"

TraceClassC TrcCOM = {nullptr, "Communication/COM"};

void ComTrcOut(const StringC& format, ArgListC args) {
    Sys8C text(format);
    TrcCOM(text, args);
}

void ComTrcPush() {
    if (TrcCOM()) {
        TrcCOM.indent();
    }
}

void ComTrcPop() {
    if (TrcCOM()) {
        TrcCOM.outdent();
    }
}
