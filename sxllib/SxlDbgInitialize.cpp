/*
 * Fills a new flag object from SXSXLTRACE before the earlier one is deleted and replaced.
 */
#include "sxllib/SxlDbgInitialize.h"

#include "common/cmnlib/task/TaskPrefs.h"
#include "common/trclib/TraceC.h"

TraceC* sxlTrcObjP = nullptr;

BooleanT SxlDbgInitialize() {
    TraceC* flags = new TraceC();
    (void)flags->TrcParseArgs(AccessEnv("SXSXLTRACE"), true);
    delete sxlTrcObjP;
    sxlTrcObjP = flags;
    return true;
}
