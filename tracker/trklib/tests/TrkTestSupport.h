// Oracles and helpers shared by the inventory tests.
#pragma once

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/RunTool.h"
#include "common/xmlbind/XmlUtf8View.h"

namespace trktest {

inline StringC u8(const char* s) { return StringC(s, StringC::CC_UTF8); }

inline std::string bytes(const StringC& s) {
    xmlbytes::Utf8ViewT v(s);
    return std::string(v.chars(), v.size());
}

// md5sum's digest of the bytes.
inline std::string md5sum(const std::string& input) {
    const testsupport::ToolResultT r = testsupport::runTool({"md5sum"}, input);
    return r.m_status == 0 ? r.m_out.substr(0, 32) : std::string("md5sum failed");
}

// xmllint --noout: exit 0 and no output.
inline bool wellFormed(const std::string& path) {
    const testsupport::ToolResultT r = testsupport::runTool({"xmllint", "--noout", path}, "", true);
    return r.m_status == 0 && r.m_out.empty();
}

inline long liveObjects() { return ComServerCounterC::GetCount(); }

}  // namespace trktest
