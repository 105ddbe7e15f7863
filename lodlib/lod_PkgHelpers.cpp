/*
 * Derives a package's sub-type from its description and decides whether the configuration allows
 * it. A document's property nodes are first copied into a map; the sub-type then comes from the
 * explicit property, or else from the security patch flag and the bulletin prefix. Derivation and
 * allow check share the sub-type strings defined here, so a new patch form has to be added to
 * both. Hashing object ids and saving symbols are separate from this path.
 */
#include "lodlib/lod_PkgHelpers.h"

#include <memory>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/assert.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringMapC.h"
#include "common/string/api/StringMapElementC.h"
#include "common/string/api/StringSetC.h"
#include "common/string/api/StringTokenizerC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "lodlib/PersistentSymbolsC.h"
#include "osdlib/osd_BaseI.h"
#include "osdlib/osd_DocumentI.h"
#include "osdlib/osd_PropertyC.h"
#include "sxklib/SXContextC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The value of key, or null when the map has none.
const StringMapElementC* lookUp(StringMapC* map, const char* key) {
    return map->get(ascii(key));
}

// The first two characters of text, lower-cased.
StringC prefix2(const StringC& text) {
    // A copy is cut, and shorter text stays whole: "M" gives "m", which matches neither bulletin
    // prefix.
    StringC head = text;
    if (head.length() > 2) head.remove(2, -1);
    return head.asLower();
}

}  // namespace

const StringC s_StandardPkgSubType = ascii("Standard");
const StringC s_SecurityPatchPkgSubType = ascii("SecurityPatch");
const StringC s_SecurityPatchWindowsPkgSubType = ascii("SecurityPatch:MicrosoftWindows");
const StringC s_SecurityPatchOfficePkgSubType = ascii("SecurityPatch:MicrosoftOffice");

StringC ObjectIdToShortFileName(StringC objectId) {
    // Lower-casing first gives ids that differ only in case the same file name.
    const StringC lower = objectId.asLower();
    MD5 digest;
    digest.Initial();
    digest.Update(reinterpret_cast<const unsigned char*>(lower.utf8()), lower.utf8Bytes());
    digest.Final();
    char hex[33];
    digest.Hex(hex);
    return ascii(hex);
}

void SavePolicySymbol(const FileNameC* file, StringC name, StringC value) {
    PersistentSymbolsC::SaveItem(file, name, value);
}

StringMapC* GetPkgProperties(osd_DocumentI* doc) {
    if (doc == nullptr) {
        CMN_ASSERT_MSG(doc != nullptr, "p_poDoc != 0");
        return nullptr;
    }
    StringMapC* map = new StringMapC(true);
    for (osd_IteratorC it = doc->begin(); it != doc->end(); ++it) {
        osd_BaseI* node = *it;
        if (node == nullptr || node->GetClassId() != osd_PropertyC::ClassId()) continue;
        // This cast is not checked at run time; the class id test above keeps other node kinds
        // away from it.
        const osd_PropertyI* property = static_cast<const osd_PropertyI*>(node);
        // The later property of a name replaces the earlier one.
        delete map->put(new StringMapElementC(property->GetName(), property->GetValue()));
    }
    return map;
}

StringC GetPkgSubType(StringMapC* properties) {
    if (properties == nullptr) return s_StandardPkgSubType;
    const StringMapElementC* subType = lookUp(properties, "PackageSubtype");
    // An explicit sub-type wins over the patch properties and is returned as written, even when it
    // is none of the four constants.
    if (subType != nullptr && !subType->value().isEmpty()) return subType->value();
    const StringMapElementC* patch = lookUp(properties, "SecurityPatch");
    if (patch == nullptr || !env_FunStrToBoolC()(patch->value(), false)) return s_StandardPkgSubType;
    const StringMapElementC* bulletin = lookUp(properties, "BulletinID");
    if (bulletin != nullptr) {
        // "MS04-011" gives "ms" and so the Windows form; any other prefix, like a missing
        // bulletin, ends at plain SecurityPatch.
        const StringC head = prefix2(bulletin->value());
        if (head == ascii("ms")) return s_SecurityPatchWindowsPkgSubType;
        if (head == ascii("of")) return s_SecurityPatchOfficePkgSubType;
    }
    return s_SecurityPatchPkgSubType;
}

StringC GetPkgSubType(osd_DocumentI* doc) {
    if (doc == nullptr) {
        CMN_ASSERT_MSG(doc != nullptr, "p_poDoc != 0");
        return StringC();
    }
    std::unique_ptr<StringMapC> properties(GetPkgProperties(doc));
    return GetPkgSubType(properties.get());
}

bool IsAllowedPkgSubType(StringC subType) {
    StringSetC allowed(true);
    if (SXContextC::Current().HasEnv()) {
        EnvPreferencesC prefs(&SXContextC::Current().GetEnv());
        const StringC list = prefs.GetValue(ascii("AllowedPkgSubtypes"), true);
        if (!list.isEmpty()) {
            std::unique_ptr<StringArrayC> tokens(StringTokenizerC::Tokenize(list, ascii(";,"), true, true));
            for (size_t i = 0; tokens && i < tokens->size(); ++i) {
                const StringC token = (*tokens)[i];
                allowed.add(token.asLower());
                // The derivation returns the longer forms for bulletins it recognises, so a list
                // holding just "SecurityPatch" would refuse those packages without this step. The
                // reverse does not hold: listing one form adds neither the other nor the plain
                // one.
                if (token.equalCI(s_SecurityPatchPkgSubType)) {
                    allowed.add(s_SecurityPatchWindowsPkgSubType);
                    allowed.add(s_SecurityPatchOfficePkgSubType);
                }
            }
        }
    }
    // The set is also empty when the context has no environment or the preference is empty, so
    // both cases allow every sub-type.
    return allowed.size() == 0 || allowed.contains(subType);
}
