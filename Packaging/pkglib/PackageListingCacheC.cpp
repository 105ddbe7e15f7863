#include "Packaging/pkglib/PackageListingCacheC.h"

#include <map>

#include "common/process/MemoryStreamC.h"

namespace {

struct CacheT {
    int m_Scopes = 0;
    std::map<std::string, std::string> m_Outputs;
};

CacheT& cache() {
    static CacheT s_cache;
    return s_cache;
}

}  // namespace

PackageListingCacheC::ScopeC::ScopeC() { ++cache().m_Scopes; }

PackageListingCacheC::ScopeC::~ScopeC() {
    if (--cache().m_Scopes == 0) cache().m_Outputs.clear();
}

bool PackageListingCacheC::IsActive() { return cache().m_Scopes > 0; }

bool PackageListingCacheC::Find(const std::string& key, MemoryStreamC& out) {
    const auto kept = cache().m_Outputs.find(key);
    if (kept == cache().m_Outputs.end()) return false;
    (void)out.write(reinterpret_cast<const U8BitT*>(kept->second.data()),
                    static_cast<FileXferT>(kept->second.size()));
    return true;
}

void PackageListingCacheC::Keep(const std::string& key, const char* bytes, size_t length) {
    if (!IsActive()) return;
    cache().m_Outputs[key].assign(bytes, length);
}
