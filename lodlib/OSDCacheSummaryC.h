// OSDCacheSummaryC: the deployed-package cache of the current context, one
// store per cache type, with one type active at a time.
#pragma once

#include <memory>

#include "common/string/api/StringC.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"

class OSDCacheSummaryC {
public:
    enum TypeE { Application, Policy, ClientSettings, Profile, Schedule, TypeCount };

    // Prepares the summary; with createDirectories false no cache folder is
    // made. True when prepared.
    static bool Initialize(unsigned char createDirectories);
    // The summary (made on first use) with the type named by name or alias,
    // any case, active; an unknown name selects Application.
    static OSDCacheSummaryC* Instance(const StringC& name);
    // The store of the active type, loaded on first use; null when the type
    // has none.
    lod_MultiAppInfoStoreC* Current();
    // Deletes the summary and its stores.
    static void Finalize();

    // The type a name or alias selects.
    static TypeE TypeOf(const StringC& name);

    TypeE m_Active = Application;
    // A type's store once loaded; m_Loaded with a null store: the type has none.
    std::unique_ptr<lod_MultiAppInfoStoreC> m_Stores[TypeCount];
    bool m_Loaded[TypeCount] = {};

private:
    static std::unique_ptr<OSDCacheSummaryC>& Summary();
};
