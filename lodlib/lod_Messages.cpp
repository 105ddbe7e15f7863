#include "lodlib/lod_Messages.h"

#include "common/error/api/Error.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_InformInteractionI.h"

void lod_Report(ngi_InformInteractionI* inform, ErrorT code, const char* text, const ArgListC& args) {
    (void)Error(code, text, args);
    if (inform != nullptr) (void)inform->FlushErrorBuffer(nullptr, 0, nullptr, nullptr, nullptr);
}

void lod_Log(ErrorT code, const char* text, const StringC* arg1, const StringC* arg2) {
    (void)log_LogManagerC::Instance().Log('G', 0, code, text, arg1, arg2);
}

void lod_LogDetail(ErrorT code, const char* text, const StringC* arg1, const std::string& detail) {
    const std::string record = std::string(text) + " (%2$s)";
    (void)log_LogManagerC::Instance().Log('G', 0, code, record.c_str(), arg1, detail.c_str());
}
