#include "common/error/impl/LocaleLanguageC.h"

#include <atomic>

namespace {

class HoldC {
public:
    explicit HoldC(LatchC& latch) : m_latch(latch) { m_latch.enter(); }
    ~HoldC() { m_latch.leave(); }
    HoldC(const HoldC&) = delete;
    HoldC& operator=(const HoldC&) = delete;

private:
    LatchC& m_latch;
};

}  // namespace

LocaleLanguageC::LocaleLanguageC(const LocaleIdT& id)
    : m_catalog(std::make_shared<ErrCatalogC>(StringC())), m_region(nullptr), lcid(id) {}

ErrorT LocaleLanguageC::catalog(StringC path) {
    auto fresh = std::make_shared<ErrCatalogC>(path);
    HoldC hold(m_writeLatch);
    fresh->setUserLevel(m_userLevel);
    std::atomic_store(&m_catalog, fresh);
    return 0;
}

StringC LocaleLanguageC::getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                                    const char* style) {
    std::shared_ptr<ErrCatalogC> cat = std::atomic_load(&m_catalog);
    std::unique_ptr<char[]> raw(cat->getMessage(err));
    if (raw) {
        return ErrCatalogC::selectStyle(raw.get(), sev, style);
    }
    if (errIsCatalogued(err) && errSet(err) != 0) {
        return StringC();
    }
    return m_systemCatalog.getMessage(sev, err, def_str, style);
}

ErrorT LocaleLanguageC::setUserLevel(StringC userLevel) {
    HoldC hold(m_writeLatch);
    m_userLevel = userLevel;
    return std::atomic_load(&m_catalog)->setUserLevel(userLevel);
}
