// LkiServerManagerI: the list of server locations of one kind (upload or
// download), kept in priority order, with URL composition and failover.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class JexLKIServerLocationI;
class LkiResolvedLocationC;

// Slot order (a binary interface): the two destructor slots, then the 19
// operations as declared. Results are 32-bit codes.
class LkiServerManagerI {
public:
    virtual ~LkiServerManagerI() {}
    virtual ErrorT LoadDownloadServers() = 0;
    virtual ErrorT LoadUploadServers() = 0;
    // Every subkey of the full key path (hive, '\', subkey) as a location;
    // the last location's result, 1 without subkeys, 0x80000001 when the
    // key is missing.
    virtual ErrorT LoadServersFromRegistry(StringC p_Key, StringC p_Type) = 0;
    // Lists the object (one reference taken), replacing listed locations
    // of its name; 0x80000006 for null.
    virtual ErrorT AddServer(JexLKIServerLocationI* p_Location) = 0;
    // A location made from the URL; 0x80000001 when the name is listed,
    // 0x80000006 (and said in the log) when its folder decodes to a
    // control character.
    virtual ErrorT AddServer(StringC p_Name, StringC p_Url, StringC p_Priority) = 0;
    // Unlists that very object; 0x80000001 when it is not listed.
    virtual ErrorT RemoveServer(JexLKIServerLocationI* p_Location) = 0;
    // The listed location of that exact name with a reference for the
    // caller, or null.
    virtual JexLKIServerLocationI* FindServer(StringC p_Name) = 0;
    virtual ErrorT ClearServers() = 0;
    virtual size_t GetNumberOfServers() = 0;
    // Null for an undefined or empty rule; else as ResolveUrl.
    virtual LkiResolvedLocationC* ResolveUrlFromRule(StringC p_Rule,
                                                     JexLKIServerLocationI* p_Location) = 0;
    // The path below the location's URL ("$(ServerLocation)" put first
    // unless the path holds it); null without a location. The caller
    // frees the result with FreeResolvedUrl.
    virtual LkiResolvedLocationC* ResolveUrlFromPath(StringC p_Path,
                                                     JexLKIServerLocationI* p_Location) = 0;
    virtual ErrorT FreeResolvedUrl(LkiResolvedLocationC* p_Resolved) = 0;
    // With a reference for the caller; null past the end.
    virtual JexLKIServerLocationI* GetServer(size_t p_Index) = 0;
    // The first listed location with a reference for the caller, or null.
    virtual JexLKIServerLocationI* GetCurrentServer() = 0;
    // Records the location (null: the current one) as bad and unlists it;
    // the next one becomes current.
    virtual ErrorT MarkAsBad(JexLKIServerLocationI* p_Location) = 0;
    virtual ErrorT SortOnPriority() = 0;
    virtual ErrorT LoadRules() = 0;
    virtual ErrorT LoadRulesFromRegistry(StringC p_Key) = 0;
    // One location from a full key path: 0 when listed, 1 when it fails
    // the validity check.
    virtual ErrorT LoadServerFromRegistry(StringC p_Key, StringC p_Type) = 0;
};
