// TrkSxpTrackerC: the provider that lists the packages the product's own
// deployment agent installed, from its package caches ("Application",
// "Schedule", "ClientSettings"), as Package elements.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkTrackC.h"

class EnvPreferencesC;
class JexSXTInventoryEntityI;
class TrkProgressI;
class lod_MultiAppInfoStoreC;

// Slot order: the four of TrkTrackC, then the destructor pair. Lives on its
// caller's stack for one Track call.
class TrkSxpTrackerC : public TrkTrackC {
public:
    static const StringC c_sEvidence;  // "Corvane"

    // preferences and progress are not owned. Without preferences those of
    // the current task context are read; without progress nothing is shown
    // and nothing cancels.
    explicit TrkSxpTrackerC(EnvPreferencesC* preferences = nullptr, TrkProgressI* progress = nullptr);

    // Lists the three cache types under the inventory's root; tracker and
    // context are not used. 0; 0xE0BD0104 without a root element or with
    // CorvanePackages off; 0xE0BD0118 after a cancellation (what was listed
    // stays). A type without a store is skipped.
    JexResultT Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                     JexSXContextI* context) override;
    ~TrkSxpTrackerC() override;

    // Lists the packages of one cache type under root: 0 (also when
    // cancelled); 0x80000001 when the type has no store.
    ErrorT AddPackageType(JexSXTInventoryEntityI* root, StringC type);
    // A Property child (Name, Value, also when empty) of parent; 0.
    static ErrorT AddPackageProperty(JexSXTInventoryEntityI* parent, StringC name, StringC value);
    // The number of packages of store; the walk is left at its end.
    static int GetProgressMax(lod_MultiAppInfoStoreC* store);
    // Whether a self-patch package counts as installed: never.
    static bool IsPatchInstalled(StringC name, StringC version);

private:
    EnvPreferencesC* m_Preferences;
    TrkProgressI* m_Progress;
};
