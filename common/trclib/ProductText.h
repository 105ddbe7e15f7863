// Identification texts of the product, built from the version records.
#pragma once

#include "common/string/api/StringC.h"

enum InfoType {
    IT_ShortIdent = 0,
    IT_LongIdent = 1,
    IT_Name = 2,
    IT_PatchLevel = 3,
    IT_Copyright = 4,
    IT_ShortCopyright = 5,
    IT_Platform = 6
};

// In the system 8-bit encoding. ShortIdent: the version (or "12.2") and,
// when there is a build number, " (" build ")"; LongIdent: the name (or
// "Meridane"), a blank and ShortIdent; PatchLevel: "000"; Platform: the
// platform (or "Linux"); the copyright kinds: the copyright line.
StringC ProductInfo(InfoType type);
