#include "lodlib/OSDCacheSummaryC.h"

namespace {

struct AliasT {
    const char* name;
    OSDCacheSummaryC::TypeE type;
};

const AliasT c_Aliases[] = {
    {"Application", OSDCacheSummaryC::Application}, {"Policy", OSDCacheSummaryC::Policy},
    {"ClientSettings", OSDCacheSummaryC::ClientSettings}, {"Profile", OSDCacheSummaryC::Profile},
    {"Schedule", OSDCacheSummaryC::Schedule},
};

}  // namespace

std::unique_ptr<OSDCacheSummaryC>& OSDCacheSummaryC::Summary() {
    static std::unique_ptr<OSDCacheSummaryC> s_Summary;
    return s_Summary;
}

bool OSDCacheSummaryC::Initialize(unsigned char) {
    // Nothing is read until a store is asked for; no folder is ever made.
    if (!Summary()) Summary().reset(new OSDCacheSummaryC);
    return true;
}

OSDCacheSummaryC* OSDCacheSummaryC::Instance(const StringC& name) {
    if (!Summary()) Summary().reset(new OSDCacheSummaryC);
    Summary()->m_Active = TypeOf(name);
    return Summary().get();
}

lod_MultiAppInfoStoreC* OSDCacheSummaryC::Current() {
    // Until the cache reader comes, a type loads as an empty store.
    if (!m_Loaded[m_Active]) {
        m_Stores[m_Active].reset(new lod_MultiAppInfoStoreC);
        m_Loaded[m_Active] = true;
    }
    return m_Stores[m_Active].get();
}

void OSDCacheSummaryC::Finalize() { Summary().reset(); }

OSDCacheSummaryC::TypeE OSDCacheSummaryC::TypeOf(const StringC& name) {
    for (const AliasT& alias : c_Aliases) {
        if (name.equalCI(StringC(alias.name, StringC::CC_ASCII))) return alias.type;
    }
    return Application;
}
