// TrkJavaSxpTrackerC: the provider that reads the live package directory's
// machine index ("index/machine/index.xml" under PkgLiveDirectory) and adds
// a Package element for every package the index marks as installed.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "tracker/trklib/TrkTrackC.h"

class EnvPreferencesC;
class JexSXTInventoryEntityI;

// Slot order: the four of TrkTrackC, the destructor pair, then the
// parser's StartElement. Lives on its caller's stack for one Track call.
class TrkJavaSxpTrackerC : public TrkTrackC, public XmlParserC {
public:
    static const StringC c_sEvidence;  // "Corvane"

    // preferences are not owned; null reads the current task context's.
    explicit TrkJavaSxpTrackerC(EnvPreferencesC* preferences = nullptr);

    // 0 without an index; 0x80000001 when it cannot be opened or parsed
    // (the packages before the fault stay); the root element's failure.
    JexResultT Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                     JexSXContextI* context) override;
    ~TrkJavaSxpTrackerC() override;
    void StartElement(StringC name, StringC* names, StringC* values, int count) override;

    // A Property child (Name, Value) of parent; 0.
    static ErrorT AddPackageProperty(JexSXTInventoryEntityI* parent, StringC name, StringC value);
    // Whether an index's href may name a description below the live folder:
    // not empty, relative, no ".." component, no NUL.
    static bool IsSafeHref(const StringC& href);

    JexSXTInventoryEntityI* m_InventoryRoot;
    osd_DocumentFactoryC m_OsdDocFac;

private:
    StringC m_LiveDirectory;  // PkgLiveDirectory, expanded, for one Track call
};
