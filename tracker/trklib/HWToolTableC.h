// HWToolTableC: where the hardware classes find the tools they run. Each
// tool is the first existing file of a fixed list of absolute paths; the
// search path is never consulted.
#pragma once

#include <string>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

class HWToolTableC {
public:
    enum ToolT { TOOL_IFCONFIG, TOOL_NETSTAT, TOOL_DMIDECODE, TOOL_LSPCI, TOOL_PS, TOOL_COUNT };

    // The first candidate of tool that exists as an executable file, or the
    // empty text when none does.
    static StringC Path(ToolT tool);
    // Every candidate of tool that exists, in order; none notes the failure
    // of a tool that is missing (HWClass_Unix::NoteCommandFailure), with
    // the candidates and the package that brings it.
    static StringArrayC Existing(ToolT tool);
    // The candidates in order: the fixed list (for dmidecode the product's
    // own copy in the installation's libexec folder follows, when the
    // installation folder is absolute), or the override.
    static StringArrayC Candidates(ToolT tool);

    // "; Debian's package P brings it" for a program of the table (by its
    // base name), else the empty text.
    static std::string PackageHint(const std::string& p_Program);

    // For tests: candidates replaces the tool's list until Reset.
    static void SetOverride(ToolT tool, const StringArrayC& candidates);
    static void Reset();

    HWToolTableC() = delete;
};
