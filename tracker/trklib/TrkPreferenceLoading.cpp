// The loading chain and the command line of sxtrack.
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/cmnlib/task/PrefsMessages.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringTokenizerC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_DataFolder.h"
#include "envlib/env_EnvironmentI.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkFolderSettingsC.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/TrkSettingKindsC.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrace.h"

namespace {

void trace(const char* p_Text) { TrcTrackerPreferences(p_Text, ArgListNull); }

// One step of the chain, run only while the result is still good, between
// its two trace lines.
template <class StepT>
void traced(ErrorT& p_Result, const char* p_Start, const char* p_Finish, StepT p_Step) {
    if (failed(p_Result)) return;
    trace(p_Start);
    p_Result = p_Step();
    trace(p_Finish);
}

StringC sys8(const char* p_Text) { return StringC(p_Text, StringC::CC_SYS8); }

// An option argument "Name=Value" with the value masked when the name holds
// a secret.
std::string shownOptionArgument(const std::string& p_Argument) {
    const size_t equals = p_Argument.find('=');
    if (equals == std::string::npos) return p_Argument;
    const std::string name = p_Argument.substr(0, equals);
    if (!IsSecretPrefName(name.c_str())) return p_Argument;
    return name + "=" + ShownPrefValue(name.c_str(), "");
}

// The arguments joined by blanks, the program name first, the value of
// every "-o" naming a secret masked (attached or as the next argument).
std::string shownArguments(int argc, char** argv) {
    std::string line;
    bool optionValueNext = false;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
        const std::string argument = argv[i];
        std::string shown = argument;
        if (optionValueNext) {
            shown = shownOptionArgument(argument);
            optionValueNext = false;
        } else if (i > 0 && argument == "-o") {
            optionValueNext = true;
        } else if (i > 0 && argument.size() > 2 && argument.compare(0, 2, "-o") == 0) {
            shown = "-o" + shownOptionArgument(argument.substr(2));
        }
        if (i > 0) line += ' ';
        line += shown;
    }
    return line;
}

// The argument that holds the option getopt just rejected. Both accepted
// options take a value, so every call starts at the beginning of an
// argument: getopt passes over the arguments that are not options (only
// those at or after p_From, which its reordering leaves in place) and takes
// the first one that is.
const char* rejectedArgument(const std::vector<char*>& p_Args, int p_From, int p_Count) {
    for (int at = p_From > 0 ? p_From : 1; at < p_Count; ++at) {
        const char* arg = p_Args[static_cast<size_t>(at)];
        if (arg[0] == '-' && arg[1] != '\0') return arg;
    }
    return p_Count > 1 ? p_Args[static_cast<size_t>(p_Count - 1)] : "";
}

// Records why getopt rejected an option ("-o" or "-t" without its value, or
// an argument that is no option of the program) and says it on the
// terminal, whatever the interaction level: the run ends without a log.
void rejectOption(const std::vector<char*>& p_Args, int p_From, int p_Count) {
    if (optopt == 'o' || optopt == 't') {
        const char option[] = {'-', static_cast<char>(optopt), '\0'};
        Error(trkmsg::c_msgOptionNeedsValue, trkmsg::c_txtOptionNeedsValue, ArgListC(option));
        TrkTerminalLine(trkmsg::c_txtOptionNeedsValue, option);
        return;
    }
    const char* text = rejectedArgument(p_Args, p_From, p_Count);
    Error(trkmsg::c_msgBadOption, trkmsg::c_txtBadOption, ArgListC(text));
    TrkTerminalLine(trkmsg::c_txtBadOption, text);
}

// Where the standard data folder was another user's (or others could
// write it), which folder this run uses instead and since when: in the log
// and on the terminal.
void sayFallbackDataFolder(log_LogManagerI& p_Log) {
    const env_FallbackNoteT note = env_FallbackDataFolderNote();
    if (note.m_Standard.empty()) return;
    const char* since = note.m_Reused ? "made by an earlier run" : "made now, and the next runs use it again";
    p_Log.Log('G', 0, trkmsg::c_msgDataFolderElsewhere, trkmsg::c_txtDataFolderElsewhere, note.m_Standard.c_str(),
              note.m_Why.c_str(), note.m_Used.c_str(), since);
    TrkTerminalLine(trkmsg::c_txtDataFolderElsewhere, note.m_Standard, note.m_Why, note.m_Used, std::string(since));
}

// The line that follows a rejected command line, after its message.
void printUsage() {
    (void)fflush(stdout);
    (void)fputs("usage: sxtrack [-t Machine|User] [-o Name[=Value]] ...\n", stderr);
}

}  // namespace

ErrorT TrkPreferencesC::LoadPreferences(int argc, char** argv) {
    trace("Started loading preferences\n");
    ErrorT result = 0;
    traced(result, "Started preloading default preferences\n",
           "Finished preloading registry preferences\n", [this] { return PreLoadDefaultPreferences(); });
    traced(result, "Started loading registry preferences\n", "Finished loading registry preferences\n",
           [this] { return LoadRegistryPreferences(); });
    traced(result, "Started loading command-line preferences\n",
           "Finished loading command-line preferences\n",
           [&] { return LoadCommandPreferences(argc, argv); });
    // A run that ends at its command line writes nothing, no log either:
    // the terminal hears why.
    if (result == trkmsg::c_msgBadOption) {
        printUsage();
        trace("Finished loading preferences\n");
        return result;
    }
    traced(result, "Started loading XML preferences\n", "Finished loading XML preferences\n",
           [this] { return LoadXMLPreferences(); });
    // The values as the sources gave them, before the derived ones replace
    // any; named once the log is set up.
    const TrkSettingKindsC kinds(*this);
    traced(result, "Started postloading default preferences\n",
           "Finished postloading default preferences\n", [this] { return PostLoadDefaultPreferences(); });
    // Before the log opens in the folder they may name.
    const TrkFolderSettingsC folders(*this);
    if (succeeded(result)) result = folders.Report(result);
    traced(result, "Started checking preferences\n", "Finished checking preferences\n",
           [this] { return CheckPreferences(); });
    if (TrkTrcTest('P', 0)) {
        TrkTraceEnvironmentC dump;
        SXContextC::Current().GetEnv().Apply(dump);
    }
    // A value refused ends the run here too, with nothing written: the
    // terminal heard why.
    if (failed(result)) {
        trace("Finished loading preferences\n");
        return result;
    }
    MakeDefaultFolders();
    log_LogManagerI& log = log_LogManagerC::Instance();
    log.Log('G', 0, trkmsg::c_msgStars, trkmsg::c_txtStars);
    kinds.Log();
    sayFallbackDataFolder(log);
    CompletePreferences();
    const std::string arguments = shownArguments(argc, argv);
    log.Log('G', 0, trkmsg::c_msgProgramArguments, trkmsg::c_txtProgramArguments,
            arguments.c_str());
    log.Log('G', 0, trkmsg::c_msgPreferencesLoaded, trkmsg::c_txtPreferencesLoaded);
    trace("Finished loading preferences\n");
    return result;
}

void TrkPreferencesC::noteGenerationOption(const StringC& p_Name) {
    if (p_Name.equalCI(c_Generation.Name())) s_GenerationOnCommandLine = 1;
}

ErrorT TrkPreferencesC::LoadCommandPreferences(int argc, char** argv) {
    // getopt reorders the vector it is given: it works on a copy, so the
    // caller's arguments keep their order. Its position is process-wide and
    // starts afresh here.
    std::vector<char*> args;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) args.push_back(argv[i]);
    const int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    optind = 0;
    // The rejection is reported below, in the log and the error window:
    // getopt says nothing of its own.
    const int reporting = opterr;
    opterr = 0;

    const StringC separators(",;", StringC::CC_ASCII);
    ErrorT result = 0;
    while (succeeded(result)) {
        const int before = optind;
        const int option = getopt(count, args.data(), "o:t:");
        if (option == -1) break;
        if (option == 'o') {
            const StringC argument = sys8(optarg);
            const ssize_t equals = argument.find(UCS4T('='));
            if (equals < 0) {
                noteGenerationOption(argument);
                AddValue(argument, c_True, 0);
                continue;
            }
            const env_EnvOptsC record = GetOption(argument.substr(0, equals));
            noteGenerationOption(record.Name());
            const StringC value = argument.substr(equals + 1);
            if (record.IsSet(env_EnvOptsC::values_multi)) {
                StringArrayC* elements = StringTokenizerC::Tokenize(value, separators, 1, 0);
                AddValue(record, elements, 0);
                delete elements;
            } else {
                AddValue(record, value, 0);
            }
        } else if (option == 't') {
            AddValue(c_InventoryType, sys8(optarg), 0);
        } else {
            rejectOption(args, before, count);
            result = trkmsg::c_msgBadOption;
        }
    }
    optind = 0;
    opterr = reporting;
    return result;
}
