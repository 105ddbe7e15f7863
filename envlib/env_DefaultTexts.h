// The default texts that the default builder replaces at run time, before it
// applies its list; the replacement lasts for the rest of the process.
#pragma once

#include "common/string/api/StringC.h"

extern StringC c_sBROWSERDef;  // "Netscape" at start
extern StringC c_sBROWSEREXEDef;  // "netscape.exe" at start
extern StringC c_sOSDef;  // "unknown" at start
extern StringC c_sOSVERSIONDef;  // "0,0,0,0" at start
extern StringC c_sOSNAMESDef;  // "$(OS)" at start
extern StringC c_sProgramPathDef;  // "/opt/corvane/bin" at start
extern StringC c_sPluginDirectoryDef;  // "." at start

// The release text, or "major,minor,0,0" when it is empty.
StringC env_OSVersionText(const StringC& p_Release, int p_Major, int p_Minor);
