// Free helpers of the package cache: short file names from object ids, one
// policy symbol saved, a description's custom properties, the package
// sub-type they give and whether the configuration allows it.
#pragma once

#include "common/string/api/StringC.h"

class FileNameC;
class StringMapC;
class osd_DocumentI;

extern const StringC s_StandardPkgSubType;             // "Standard"
extern const StringC s_SecurityPatchPkgSubType;        // "SecurityPatch"
extern const StringC s_SecurityPatchWindowsPkgSubType;  // "SecurityPatch:MicrosoftWindows"
extern const StringC s_SecurityPatchOfficePkgSubType;   // "SecurityPatch:MicrosoftOffice"

// The MD5 of the lower-cased id's UTF-8 bytes as 32 lower-case hex digits.
StringC ObjectIdToShortFileName(StringC objectId);
// PersistentSymbolsC::SaveItem(file, name, value).
void SavePolicySymbol(const FileNameC* file, StringC name, StringC value);
// A new map (keys ignoring case; the caller deletes it) of the document's
// property nodes; for a name given twice the later one is found. A null
// document is a broken invariant (null returned).
StringMapC* GetPkgProperties(osd_DocumentI* doc);
// PackageSubtype when not empty; else, for a true SecurityPatch, the
// bulletin's Windows ("ms...") or Office ("of...") form or plain
// SecurityPatch; else Standard. A null map gives Standard.
StringC GetPkgSubType(StringMapC* properties);
// The sub-type of a document's properties (null: a broken invariant).
StringC GetPkgSubType(osd_DocumentI* doc);
// Whether AllowedPkgSubtypes (";" or "," separated; empty allows all)
// names the sub-type, ignoring case; SecurityPatch brings its two forms.
bool IsAllowedPkgSubType(StringC subType);
