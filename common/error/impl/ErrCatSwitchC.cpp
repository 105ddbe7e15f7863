#include "common/error/impl/ErrCatSwitchC.h"

#include <string>

#include "common/error/api/Error.h"
#include "common/error/api/LocaleI.h"
#include "common/error/impl/InstallPath.h"
#include "common/tracing/api/TraceClassC.h"

namespace {

TraceClassC s_trcFetch = {nullptr, "Error/Catalog/Fetch"};
TraceClassC s_trcOpen = {nullptr, "0Error/Catalog/Open"};

// Set while this thread opens the module catalogue: finding the
// installation may record errors, and those must not open it again.
thread_local bool t_openingModuleCat = false;

void openModuleCat() {
    AtomicM<ErrCatalogC*>& moduleCat = ErrModuleCat();
    if (moduleCat != nullptr || t_openingModuleCat) {
        return;
    }
    t_openingModuleCat = true;
    // Without an installation there is no module catalogue: a file of that
    // name in the working directory is never read.
    const StringC lib = GetRegInstallPath();
    ErrCatalogC* cat =
        new ErrCatalogC(lib.isEmpty() ? StringC() : lib + StringC("allcat.%L.cat", "ascii"));
    // Another thread may have published one meanwhile; keep the first.
    if (moduleCat.exchangeCmp(cat, nullptr) != nullptr) {
        delete cat;
    }
    t_openingModuleCat = false;
}

ErrCatalogI* processCatalog() {
    LocaleIdT lcid;
    LocaleLanguageI* language = getLocale(lcid)->language(1);
    return language != nullptr ? language->catalog() : nullptr;
}

void traceFetch(const char* fmt, ErrorT err, const StringC& text) {
    if (s_trcFetch()) {
        s_trcFetch(fmt, ArgList << static_cast<int>(errSet(err))
                                << static_cast<int>(errNumber(err)) << text);
    }
}

// The text cat (may be null) holds for err, traced with fmt; else empty.
StringC catalogMessage(ErrCatalogI* cat, const char* fmt, ErrSevT& sev, ErrorT err,
                       const char* style) {
    if (cat == nullptr) {
        return StringC();
    }
    StringC text = cat->getMessage(sev, err, "", style);
    if (!text.isEmpty()) {
        traceFetch(fmt, err, text);
    }
    return text;
}

}  // namespace

AtomicM<ErrCatalogC*>& ErrModuleCat() {
    static AtomicM<ErrCatalogC*>* s_moduleCat = new AtomicM<ErrCatalogC*>(nullptr);
    return *s_moduleCat;
}

StringC ErrCatSwitchC::getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                                  const char* style) {
    sev = ERR_SEV_ERROR;
    ErrCatalogC* moduleCat = ErrModuleCat();
    StringC text = catalogMessage(moduleCat, "Message s%dm%d from module catalog: %S", sev, err,
                                  style);
    if (text.isEmpty()) {
        text = catalogMessage(processCatalog(), "Message s%dm%d from process catalog: %S", sev,
                              err, style);
    }
    if (!text.isEmpty()) {
        return text;
    }
    if (def_str == nullptr || *def_str == '\0') {
        return StringC();
    }
    if (def_str[0] != '{' && def_str[0] != '\x01') {
        return StringC(def_str, "utf8");
    }
    std::string copy(def_str);
    return ErrCatalogC::selectStyle(&copy[0], sev, style);
}

ErrorT ErrCatSwitchC::setUserLevel(StringC userLevel) {
    ErrCatalogC* moduleCat = ErrModuleCat();
    if (moduleCat != nullptr) {
        moduleCat->setUserLevel(userLevel);
    }
    ErrCatalogI* process = processCatalog();
    if (process != nullptr) {
        process->setUserLevel(userLevel);
    }
    return 0;
}

ErrCatalogI* ErrGetCat() {
    static ErrCatSwitchC* s_chain = new ErrCatSwitchC;
    openModuleCat();
    return s_chain;
}

ErrorT ErrSetCat(const char* cat_name) {
    if (s_trcOpen()) {
        s_trcOpen("Setting process message catalog to %s", ArgList << cat_name);
    }
    LocaleIdT lcid;
    LocaleLanguageI* language = getLocale(lcid)->language(1);
    if (language == nullptr) {
        return 0;
    }
    return language->catalog(StringC(cat_name, "system-8"));
}
