// The built-in defaults, written before any configuration source, and the
// values derived after all of them. Every write goes through AddValue without
// force, so a value the configuration locked stays.
#include <cstdio>
#include <ctime>
#include <initializer_list>

#include "common/cmnlib/VersionC.h"
#include "common/file/FileNameC.h"
#include "common/isolib/IsoDateTimeC.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "tracker/trklib/TrkSettingKindsC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// A product-information record's value (empty when missing).
StringC productRecord(ProductInfoT p_Kind) {
    // The record comes as an array that is released here with delete[]. A null result gives an
    // empty text, and delete[] on null does nothing.
    char* value = VersionInfo(p_Kind);
    const StringC text(value != nullptr ? value : "", StringC::CC_SYS8);
    delete[] value;
    return text;
}

// One row of a defaults table: the option, by address, and its value as ASCII text. Rows are
// written from top to bottom.
struct DefaultT {
    const env_EnvOptsC* m_option;
    const char* m_value;
};

}  // namespace

ErrorT TrkPreferencesC::PreLoadDefaultPreferences() {
    env_EnvDefaultBuilderC().Augment(*m_Environment);

    // The option holds several values, so each call adds one extension to its list.
    for (const char* extension : {"sys", "sys2", "swtag", "cmptag"}) {
        AddValue(c_IncludeExtension, ascii(extension), 0);
    }
    const DefaultT before[] = {
        {&c_EmbedFileContentExtension, "swidtag"},
        {&c_SwidTagExtension, "swidtag"},
        {&c_EmbedFileContentMaxSize, "1000000"},
        {&c_LogMsgCatPath, "sxtmsg.cat"},
        {&c_Recurse, "True"},
        {&c_VersionInfo, "True"},
        // The list comes into existence without an element.
        {&c_IncludeDirectory, ""},
        {&c_Compress, "True"},
        {&c_DateTimeFormat, "%Y%m%dT%H%M%S"},
        {&c_ScanFiles, "True"},
        {&c_CompressedExtension, "gz"},
    };
    for (const DefaultT& row : before) AddValue(*row.m_option, ascii(row.m_value), 0);

    AddValue(c_Title, productRecord(PRODUCT_NAME), 0);
    AddValue(c_Version, productRecord(PRODUCT_VERSION), 0);
    AddValue(c_ProgressDepth, ascii("3"), 0);
    // The name is lowered once here, so a computer called "HOST01" is "host01" wherever
    // $(MachineName) is used.
    AddValue(c_MachineName, GetValue(ascii("ComputerName"), 1).asLower(), 0);

    // Kept apart from the first table because its rows build on values set in between: c_MachineId
    // refers to $(MachineName), which is written just above.
    const DefaultT after[] = {
        {&c_MachineId, "$(MachineName)"},
        {&c_UserId, "$(UserName)"},
        {&c_LowProfile, "True"},
        {&c_Difference, "False"},
        {&c_IncrementalDiff, "False"},
        {&c_GenerationMax, "9"},
        {&c_SkipInventory, "False"},
        {&c_MinInventoryInterval, "0"},
        {&c_BenchmarkCPU, "True"},
        {&c_EnableWinOldApp, "False"},
        {&c_SecurityAnalysisFile, "$(MachineId).cva"},
        {&c_PNP, "False"},
        {&c_Hardware, "True"},
        {&c_UserHardware, "False"},
        {&c_TrackProductKey, "True"},
        {&c_TrackFilesInUserInventory, "False"},
        {&c_GenerateMD5, "False"},
        {&c_DetectMultiCore, "True"},
        {&c_DetectSerial, "True"},
        {&c_IncludeNetworkDrives, "False"},
        {&c_IncludeExecutables, "True"},
        {&c_UseGuidAsName, "False"},
        {&c_TamperShield, "False"},
        {&c_UploadCurl, "False"},
        {&c_UploadCurlCommand, "curl"},
    };
    for (const DefaultT& row : after) AddValue(*row.m_option, ascii(row.m_value), 0);
    return 0;
}

// Set by noteGenerationOption when "-o" names the Generation; PostLoadDefaultPreferences then does
// not put the user's own Generation in its place.
BooleanT TrkPreferencesC::s_GenerationOnCommandLine = 0;
// Whether the configuration asked for a difference. It is kept apart because DeriveGeneration
// overwrites c_Difference with its own decision.
BooleanT TrkPreferencesC::s_DifferenceAsked = 0;
// True when no source gave a c_DateTime. Only then may SetRunTime write one, so a configured time
// is left alone.
BooleanT TrkPreferencesC::s_DateTimeDerived = 0;

// Writes the given second as local time in the configured format; the default format gives eight
// digits, a "T" and six digits. Resolving is off during the read and the write, and the caller's
// setting is put back afterwards.
void TrkPreferencesC::SetRunTime(time_t p_Second) {
    if (!s_DateTimeDerived) return;
    IsoDateTimeC when;
    when.Set(p_Second);
    when.SetTimezone(IsoTimeC::Local, 0);
    const BooleanT resolve = GetResolve();
    SetResolve(0);
    AddValue(c_DateTime, when.FormatTime(GetValue(c_DateTimeFormat, 1)), 0);
    SetResolve(resolve);
}

// The text is built on the first call and returned by reference, so the value
// PostLoadDefaultPreferences assigns is what later callers see.
StringC& TrkPreferencesC::GenerationAsLoaded() {
    static StringC s_loaded;
    return s_loaded;
}

// Needs s_DifferenceAsked and c_Generation to be set. With a maximum of 9, an asked difference at
// Generation 8 gives 9 and c_Difference true; at 9 the Generation stays and c_Difference becomes
// false. As the result is written back to c_Generation, a second call counts on from it unless the
// loaded value is restored first.
void TrkPreferencesC::DeriveGeneration() {
    const BooleanT resolve = GetResolve();
    SetResolve(0);
    const long generation = GetValue(c_Generation, 1).asLong(nullptr, 0);
    const long long generationMax =
        env_FunNumberTakenC()(GetValue(c_GenerationMax, 1), c_trkGenerationMaxDefault);
    if (s_DifferenceAsked && generation < generationMax) {
        char text[32];
        std::snprintf(text, sizeof text, "%ld", generation + 1);
        AddValue(c_Generation, ascii(text), 0);
        AddValue(c_Difference, c_True, 0);
    } else {
        AddValue(c_Difference, c_False, 0);
    }
    SetResolve(resolve);
}

// Resolving stays off for most of this method, so that values read and written back keep their
// $(...) references as text. The order matters: the upload file is taken from the rule, and the
// Generation is derived after the inventory type's own one is chosen.
ErrorT TrkPreferencesC::PostLoadDefaultPreferences() {
    const BooleanT resolve = GetResolve();
    SetResolve(0);

    // With an upload location set, both rules are replaced by the built-in ones even where the
    // configuration gave its own.
    const BooleanT located = !IsEmpty(c_UploadLocation);
    if (IsEmpty(c_UploadRule) || located) {
        AddValue(c_UploadRule,
                 ascii("$(ServerLocation)/Inventories/$(UserId) on $(MachineId) at $(DateTime) for "
                       "$(InventoryType) ($(Generation)).sxi"),
                 0);
    }
    if (IsEmpty(c_SecurityAnalysisRule) || located) {
        AddValue(c_SecurityAnalysisRule,
                 ascii("$(ServerLocation)/SecurityAnalysis/$(MachineId) at $(DateTime).cva"), 0);
    }
    if (IsEmpty(c_UploadFile)) {
        const FileNameC rule(GetValue(c_UploadRule, 1));
        AddValue(c_UploadFile, rule.getBase(StringC()), 0);
        AddValue(c_InventoryExtension, rule.getExtension(UCS4T('.')), 0);
    }
    // Read again because the block above may just have set it. A configured name without an
    // extension is completed too: "inv" becomes "inv.sxi".
    const StringC uploadFile = GetValue(c_UploadFile, 1);
    if (FileNameC(uploadFile).getExtension(UCS4T('.')).isEmpty()) {
        AddValue(c_UploadFile, uploadFile + ascii(".sxi"), 0);
        AddValue(c_InventoryExtension, ascii("sxi"), 0);
    }
    // Must be tested before SetRunTime fills the option, after which it would no longer look
    // empty.
    s_DateTimeDerived = IsEmpty(c_DateTime);
    // Until the run holds its lock (SetRunTime), the time of the loading.
    if (s_DateTimeDerived) SetRunTime(time(nullptr));

    // Must be read before DeriveGeneration below, which replaces c_Difference.
    s_DifferenceAsked = GetBoolean(c_Difference, 0);
    // A user inventory counts from its own Generation; the machine's stays
    // as stored.
    if (IsUserType(GetValue(c_InventoryType, 1)) && !s_GenerationOnCommandLine) {
        AddValue(c_Generation, GetValue(c_UserGeneration, 1), 0);
    }
    // Taken before DeriveGeneration can add 1, so the Generation the run started from stays known.
    GenerationAsLoaded() = GetValue(c_Generation, 1);
    DeriveGeneration();

    // With a configuration named, the file goes into a folder of that name, so that two
    // configurations of one machine do not share it.
    if (IsEmpty(c_InventoryFile)) {
        AddValue(c_InventoryFile,
                 ascii(IsEmpty(c_Configuration) ? "$(MachineId).sxi"
                                                : "$(Configuration)/$(MachineId).sxi"),
                 0);
    }

    SetResolve(1);
    // Without a domain the name is the machine's alone, which avoids a trailing dot.
    const BooleanT noDomain = GetValue(ascii("ComputerDomain"), 1).isEmpty();
    AddValue(c_FullyQualifiedDomainName,
             ascii(noDomain ? "$(MachineId)" : "$(MachineId).$(ComputerDomain)"), 0);

    SetResolve(resolve);
    return 0;
}
