// libFuzzer target: bytes as a store's "dir2pkg.xml". What binds is saved
// and bound again to the same records; then the store is locked, walked and
// unlocked in a throw-away folder, which is all it may touch.
#include <cstdint>
#include <memory>
#include <string>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "lodlib/fuzz/FuzzStore.h"
#include "lodlib/lod_CachedPackageC.h"
#include "lodlib/lod_PackageTypeHandlerC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_Text.h"
#include "lodlib/lod_XmlPkgC.h"

namespace {

std::unique_ptr<lod_PkgXmlDocC> bind(const std::string& path) {
    FileNameC file(lod_Text(path));
    lod_PackageTypeHandlerC handler;
    XmlDocumentI* doc = nullptr;
    if (XmlBindFile(&file, &handler, 1, &doc, nullptr, nullptr) != 0) return nullptr;
    return std::unique_ptr<lod_PkgXmlDocC>(static_cast<lod_PkgXmlDocC*>(doc));
}

bool sameRecords(lod_PkgXmlDocC& a, lod_PkgXmlDocC& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        lod_XmlPkgC& x = *a[i];
        lod_XmlPkgC& y = *b[i];
        if (!(x.m_sName == y.m_sName) || !(x.m_sDirectory == y.m_sDirectory) ||
            !(x.m_sPolicyGuid == y.m_sPolicyGuid) || !(x.m_sPrecedence == y.m_sPrecedence) ||
            !(x.m_sExclusive == y.m_sExclusive) || x.getOtherAttrs().size() < y.getOtherAttrs().size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string store = lodfuzz::freshStore();
    const std::string map = store + "/dir2pkg.xml";
    lodfuzz::writeBytes(map, data, size);
    std::unique_ptr<lod_PkgXmlDocC> first = bind(map);
    if (first) {
        const std::string copy = lodfuzz::storeRoot() + "/copy.xml";
        FileNameC out(lod_Text(copy));
        if (XmlSaveFile(&out, first.get()) == 0) {
            std::unique_ptr<lod_PkgXmlDocC> again = bind(copy);
            lodfuzz::check(again != nullptr);
            lodfuzz::check(sameRecords(*first, *again));
        }
    }
    lod_PkgCacheC cache(lod_Text(store), nullptr, nullptr, lod_Text("Public"));
    if (cache.LockForIteration()) {
        for (; !cache.IsDone(); cache.Next()) {
            lod_CachedPackageC package = cache.Current();
            const char* dir = package.GetPkgCacheDir();
            // A package directory is always one of the store's own.
            lodfuzz::check(dir == nullptr || std::string(dir).rfind(store + "/pkg", 0) == 0);
            (void)package.GetPkgTitle();
        }
        cache.Unlock();
    }
    return 0;
}
