// The preferences the real program loads, read back from its dump of every
// variable (SXTRKTRACE=P): built-in values without configuration, the order
// of the configuration keys, locks against the command line, the $(Name)
// splice, a remote lock, the checks in the log, and Generation in the INI
// file afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::SxtrackT;

namespace {

typedef std::vector<std::string> ListT;

// Every dumped value of the variable ("stored" or "stored=resolved").
ListT dumped(const std::string& p_Trace, const std::string& p_Name) {
    ListT out;
    const std::string key = "Environment: " + p_Name + "=";
    for (size_t at = p_Trace.find(key); at != std::string::npos; at = p_Trace.find(key, at + 1)) {
        if (at > 0 && p_Trace[at - 1] != '\n') continue;
        const size_t from = at + key.size();
        out.push_back(p_Trace.substr(from, p_Trace.find('\n', from) - from));
    }
    return out;
}

struct ExpectT {
    const char* m_name;
    ListT m_values;
};

// Runs the program with the test tracker and a dump of its preferences.
std::string dumpOf(SxtrackT& p_Run) {
    p_Run.usePlugin("test");
    p_Run.traceAll();
    EXPECT_EQ(0, p_Run.run()) << p_Run.log();
    return p_Run.trace();
}

void expectAll(const std::string& p_Trace, const std::vector<ExpectT>& p_Expected, const std::string& p_Case) {
    for (const ExpectT& e : p_Expected) {
        EXPECT_EQ(e.m_values, dumped(p_Trace, e.m_name)) << p_Case << ": " << e.m_name;
    }
}

TEST(SxtrackPreferences, WithoutConfiguration) {
    SxtrackT run("[Corvane]\nLogModules=default\nLogLevel=A-z\n");
    const std::string data = run.file("data");
    const std::string trace = dumpOf(run);
    // The chain's steps in order, the dump after the checks.
    EXPECT_TRUE(sxttest::inOrder(
        trace, {"Started loading preferences\n", "Started preloading default preferences\n",
                "Finished preloading registry preferences\n", "Started loading registry preferences\n",
                "Finished loading registry preferences\n", "Started loading command-line preferences\n",
                "Finished loading command-line preferences\n", "Started loading XML preferences\n",
                "Finished loading XML preferences\n", "Started postloading default preferences\n",
                "Finished postloading default preferences\n", "Started checking preferences\n",
                "Finished checking preferences\n", "Environment: ", "Finished loading preferences\n"}))
        << trace;
    expectAll(trace,
              {{"InventoryType", {"Machine"}},
               {"IncludeMachineInventory", {"True"}},
               {"IncludeUserInventory", {"False"}},
               {"ExpectHardware", {"True"}},
               {"ExpectTrackFilesInUserInventory", {"True"}},
               {"ExpectSoftware", {"True"}},
               {"Upload", {"True"}},
               {"PackageDatabaseTypes", {"IA,BEA,RPM,DPKG"}},
               {"CorvanePackages", {"False"}},
               {"UserInteractionLevel", {"status"}},
               {"IncludeFileSystemType", {"ufs", "zfs", "lofs"}},
               {"IncludeExtension", {"sys", "sys2", "swtag", "cmptag"}},
               // The environment's own default for the machine type.
               {"InventoryDirectory",
                {"$(CommonAppDataFolder)/tracker/inventories=" + data + "/tracker/inventories"}},
               {"Remote", {"False"}},
               {"LogFile", {"$(CommonAppDataFolder)/log/tracker.log=" + data + "/log/tracker.log"}},
               {"InventoryFile", {"$(MachineId).sxi=" + dumped(trace, "MachineName").at(0) + ".sxi"}},
               {"UploadFile",
                {"$(UserId) on $(MachineId) at $(DateTime) for $(InventoryType) ($(Generation)).sxi=" +
                 dumped(trace, "UserName").at(0) + " on " + dumped(trace, "MachineName").at(0) + " at " +
                 dumped(trace, "DateTime").at(0) + " for Machine ().sxi"}},
               // The default list holds no element and is gone after the checks.
               {"IncludeDirectory", {}}},
              "no configuration");
}

TEST(SxtrackPreferences, ConfigurationKeysAndCommandLine) {
    const std::string os = "Linux";
    const struct {
        const char* m_case;
        std::string m_ini;
        ListT m_args;
        std::vector<ExpectT> m_expected;
    } rows[] = {
        {"later keys win",
         "[Corvane]\nLogModules=default\nLogLevel=A-z\nGenerateMD5=root\nDetectSerial=root\nDetectMultiCore=root\n"
         "ScanFiles=root\n[Corvane\\Common]\nDetectSerial=common\nDetectMultiCore=common\nScanFiles=common\n"
         "[Corvane\\Tracker\\CurrentVersion]\nDetectMultiCore=tracker\nScanFiles=tracker\n[Corvane\\Tracker\\"
         "CurrentVersion\\" + os + "]\nScanFiles=os\n",
         {},
         {{"GenerateMD5", {"root"}},
          {"DetectSerial", {"common"}},
          {"DetectMultiCore", {"tracker"}},
          {"ScanFiles", {"os"}}}},
        {"single values of the rules and the installation agent",
         "[Corvane]\nLogModules=default\nLogLevel=A-z\n[Corvane\\Common\\Rules]\nInventory=/r/i.xml\n"
         "SecurityAnalysis=/r/s.cva\nOther=skipped\n[Corvane\\Launcher\\CurrentVersion]\n"
         "PkgCacheDirectory=/pkg/cache\nPkgLiveDirectory=/pkg/live\nElse=skipped\n",
         {},
         {{"Inventory", {"/r/i.xml"}},
          {"UploadFile", {"i.xml"}},
          {"InventoryExtension", {"xml"}},
          {"SecurityAnalysis", {"/r/s.cva"}},
          {"PkgCacheDirectory", {"/pkg/cache"}},
          {"CorvanePackages", {"True"}},
          {"Other", {}},
          {"Else", {}}}},
        {"a locked value resists the command line",
         sxttest::baseIni("", "Compress=False\nCompressFixed=True\nRecurse=False\nRecurseFxd=yes\n"
                              "VersionInfo=False\n"),
         {"-oCompress=True", "-oRecurse=True", "-oVersionInfo=True", "-o", "Hardware"},
         {{"Compress", {"False"}}, {"Recurse", {"False"}}, {"VersionInfo", {"True"}}, {"Hardware", {"True"}}}},
        {"a list from the keys, spliced on the command line",
         sxttest::baseIni("", "IncludeDirectory=/a;/b\nExcludeDirectory=/x,/y\n"),
         {"-o", "includedirectory=/srv; $(IncludeDirectory)", "-oExcludeDirectory=/z"},
         {{"IncludeDirectory", {"/srv", "/a", "/b"}}, {"ExcludeDirectory", {"/z"}}}},
        {"the inventory type from -t, checked ignoring case",
         sxttest::baseIni("", "UserHardware=False\nTrackFilesInUserInventory=False\n"),
         {"-t", "user"},
         {{"InventoryType", {"user"}},
          {"IncludeUserInventory", {"True"}},
          {"ExpectHardware", {"False"}},
          {"ExpectTrackFilesInUserInventory", {"False"}}}},
        {"remote locked in the root key: only the root key is read",
         "[Corvane]\nLogModules=default\nLogLevel=A-z\nRemote=True\nRemoteFixed=True\n"
         "[Corvane\\Tracker\\CurrentVersion]\nHardware=False\n",
         {},
         {{"Remote", {"True"}}, {"Hardware", {"True"}}}},
        {"a configured derived value is replaced",
         sxttest::baseIni("", "ExpectHardware=Never\nFullQualifiedDomainName=kept.example\n"),
         {"-oComputerDomain="},
         {{"ExpectHardware", {"True"}}, {"FullQualifiedDomainName", {"$(MachineId)=" "%MACHINE%"}}}},
    };
    for (const auto& row : rows) {
        SxtrackT run(row.m_ini);
        for (const std::string& a : row.m_args) run.arg(a);
        const std::string trace = dumpOf(run);
        std::vector<ExpectT> expected = row.m_expected;
        for (ExpectT& e : expected) {
            for (std::string& v : e.m_values) {
                const size_t at = v.find("%MACHINE%");
                if (at != std::string::npos) v.replace(at, 9, dumped(trace, "MachineName").at(0));
            }
        }
        expectAll(trace, expected, row.m_case);
    }
}

// Values the checks refuse end the start-up: each is said on the terminal,
// whatever the interaction level, and nothing is written, no log either.
TEST(SxtrackPreferences, ChecksFailTheStartUpWritingNothing) {
    SxtrackT run(sxttest::baseIni("", "InventoryType=Both\nUpload=maybe\nProgressDepth=0\n"));
    run.usePlugin("test");
    // 0xE0BD010C, the later of the two failures.
    EXPECT_EQ(12, run.run());
    const std::string said = cmntest::readFile(run.file("out.txt"));
    EXPECT_TRUE(sxttest::inOrder(said, {"Preference 'InventoryType' must be 'Machine' or 'User'.\n",
                                        "Preference 'Upload' must be a boolean value.\n"}))
        << said;
    EXPECT_FALSE(std::filesystem::exists(run.file("data"))) << run.log();
    EXPECT_EQ("", run.calls());
}

// Boolean and number settings that are not of their kind: a run that reads
// them goes on with the value each takes and says so, one WARNING each;
// Upload, which the checks judge, still fails the start-up (and says why).
TEST(SxtrackPreferences, SettingsNotOfTheirKindAreNamed) {
    const std::string settings = "Difference=Ture\nTamperShield=Ture\nTamperShieldKey=k\nGenerateMD5=Ture\n"
                                 "GenerationMax=nine\n";
    const std::vector<std::string> warnings = {
        "WARNING: Preference 'Difference' is 'Ture', which is not a boolean value (True, False, Yes or No): "
        "False is taken",
        "WARNING: Preference 'TamperShield' is 'Ture', which is not a boolean value (True, False, Yes or No): "
        "False is taken",
        "WARNING: Preference 'GenerateMD5' is 'Ture', which is not a boolean value (True, False, Yes or No): "
        "False is taken",
        "WARNING: Preference 'GenerationMax' is 'nine', which is not a number: 9 is taken"};
    SxtrackT run(sxttest::baseIni("", settings));
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string log = run.log();
    for (const std::string& w : warnings) {
        EXPECT_NE(std::string::npos, log.find(w)) << w << "\n" << log;
        EXPECT_EQ(log.find(w), log.rfind(w)) << "once: " << w;
    }
    const sxttest::KeptInventoryT kept = sxttest::keptInventory(run);
    EXPECT_NE(std::string::npos, kept.m_text.find("Type=\"Full\"")) << log;
    EXPECT_EQ(std::string::npos, kept.m_text.find("<!--")) << "no seal";

    SxtrackT failing(sxttest::baseIni("", settings + "Upload=Ture\n"));
    failing.usePlugin("test");
    EXPECT_EQ(12, failing.run());
    const std::string said = cmntest::readFile(failing.file("out.txt"));
    EXPECT_NE(std::string::npos, said.find("Preference 'Upload' must be a boolean value.")) << said;
}

// A section or setting nothing reads is said on the terminal as in the log,
// once each, with the name meant (a locked setting's with its suffix).
TEST(SxtrackPreferences, UnknownSettingsAreSaidOnTheTerminal) {
    SxtrackT run(sxttest::baseIni(
        "", "DifereceFixed=True\n[Corvane\\Tracker\\CurentVersion]\nUpload=True\n"));
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    for (const std::string& w :
         {"WARNING: Configuration file '" + run.ini() +
              "', section [Corvane\\Tracker\\CurrentVersion]: the setting 'DifereceFixed' is not "
              "one the program "
              "knows, and it has no effect (is 'DifferenceFixed' meant?)\n",
          "WARNING: Configuration file '" + run.ini() +
              "': the section [Corvane\\Tracker\\CurentVersion] is not one the program knows, and "
              "none of its "
              "settings is read (is [Corvane\\Tracker\\CurrentVersion] meant?)\n"}) {
        EXPECT_NE(std::string::npos, said.find(w)) << w << "\n" << said;
        EXPECT_EQ(said.find(w), said.rfind(w)) << "once: " << w;
        EXPECT_NE(std::string::npos, run.log().find(w.substr(0, w.size() - 1))) << run.log();
    }
}

std::string storedGeneration(const SxtrackT& p_Run) {
    const std::string ini = cmntest::readFile(p_Run.ini());
    const size_t section = ini.find("[Corvane\\Tracker\\CurrentVersion]");
    const size_t at = ini.find("\nGeneration=", section);
    if (section == std::string::npos || at == std::string::npos) return "(none)";
    const size_t from = at + 12;
    return ini.substr(from, ini.find('\n', from) - from);
}

TEST(SxtrackPreferences, GenerationIsSavedByRunsThatMadeTheirFile) {
    SxtrackT run(sxttest::baseIni("", "Difference=True\nGeneration=4\n"));
    // Without a previous inventory the delta falls back to a full one.
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("Full", storedGeneration(run));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("1", storedGeneration(run));
    // A run that fails before it makes its file saves nothing.
    run.arg("-x");
    EXPECT_EQ(9, run.run());
    EXPECT_EQ("1", storedGeneration(run));
    run.m_args.clear();
    EXPECT_EQ(0, run.run());
    EXPECT_EQ("2", storedGeneration(run));
}

// A GenerationMax that is no number takes its default (9): deltas follow
// the first full inventory, as with no GenerationMax at all.
TEST(SxtrackPreferences, AGenerationMaxThatIsNoNumberTakesItsDefault) {
    SxtrackT run(sxttest::baseIni("", "Difference=True\nGenerationMax=nine\n"));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("Full", storedGeneration(run));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("1", storedGeneration(run)) << run.log();
    EXPECT_NE(std::string::npos,
              run.log().find("WARNING: Preference 'GenerationMax' is 'nine', which is not a number: 9 is taken"));
}

// A FIFO planted at the lock file's name neither hangs the run nor lets the
// lost Generation go unsaid: the run fails, naming the FIFO and its owner.
TEST(SxtrackPreferences, GenerationThatCannotBeSavedIsLogged) {
    SxtrackT run(sxttest::baseIni("", "Difference=True\n"));
    ASSERT_EQ(0, mkfifo((run.ini() + ".lck").c_str(), 0666));
    EXPECT_EQ(114, run.run()) << run.log();
    EXPECT_EQ("(none)", storedGeneration(run));
    EXPECT_TRUE(sxttest::inOrder(run.log(), {"ERROR: The Generation was not saved in '" + run.ini() +
                                        "': its lock file '" + run.ini() + ".lck' is a FIFO owned by uid " +
                                        std::to_string(geteuid()) + ", which a save never uses",
                                    "Program exited with code"}))
        << run.log();
}

TEST(SxtrackPreferences, SkippedRunSucceedsAndSavesNothing) {
    SxtrackT run(sxttest::baseIni("", "Difference=True\nMinInventoryInterval=3600\n"));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("Full", storedGeneration(run));
    // The inventory of a moment ago is recent enough: this run is skipped.
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ("Full", storedGeneration(run));
    const std::string log = run.log();
    EXPECT_EQ(2u, [&] {
        size_t n = 0;
        for (size_t at = log.find("Program exited successfully"); at != std::string::npos;
             at = log.find("Program exited successfully", at + 1)) {
            ++n;
        }
        return n;
    }()) << log;
}

// The first holds the lock inside its run (it waits for letGo); the second
// loads its preferences, then waits for the lock.
void startSecondBehindFirst(SxtrackT& p_First, SxtrackT& p_Second) {
    p_First.usePlugin("wrap");
    p_First.handshake();
    p_First.start();
    ASSERT_TRUE(p_First.waitReady()) << p_First.log();
    p_Second.followOn(p_First, false);
    p_Second.start();
    ASSERT_TRUE(sxttest::waitForText(p_First.logPath(), "{" + std::to_string(p_Second.pid()) +
                                                            "} Obtaining semaphore lock"));
}

TEST(SxtrackPreferences, WaitingTrackerCountsFromTheFirstOnesGeneration) {
    SxtrackT first(sxttest::baseIni("", "Difference=True\n"));
    ASSERT_EQ(0, first.run()) << first.log();
    ASSERT_EQ("Full", storedGeneration(first));
    SxtrackT second;
    ASSERT_NO_FATAL_FAILURE(startSecondBehindFirst(first, second));
    // The configuration store looks at its files at most once a second: the
    // first finishes in a later second than the one the second loaded in.
    sxttest::passSecondBoundary();
    first.letGo();
    EXPECT_EQ(0, first.wait());
    EXPECT_EQ(0, second.wait());
    EXPECT_EQ("2", storedGeneration(first)) << first.log();
    const std::string log = first.log();
    EXPECT_TRUE(sxttest::inOrder(log, {"Generating an inventory delta (generation 1 of 9)",
                                       "Generating an inventory delta (generation 2 of 9)"}))
        << log;
}

// The generation in the name of each copy that waits in the upload folder
// (the default names hold it in parentheses), sorted.
ListT waitingGenerations(const SxtrackT& p_Run) {
    ListT out;
    for (const std::string& file : sxttest::filesIn(p_Run.file("data/upload"))) {
        const size_t open = file.rfind('(');
        const size_t close = file.rfind(')');
        if (open != std::string::npos && close > open) out.push_back(file.substr(open + 1, close - open - 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Two runs that start within one second, the second waiting for the lock
// while the first finishes: the second counts from the generation the
// first saved, so its copy has a name of its own (the names hold the same
// second and the generation) and replaces nothing.
TEST(SxtrackPreferences, RunsStartedInOneSecondKeepTheirOwnGenerations) {
    SxtrackT first(sxttest::baseIni("", "Difference=True\n"));
    ASSERT_EQ(0, first.run()) << first.log();
    // Both start early in one second, and the first saves in it.
    sxttest::passSecondBoundary();
    SxtrackT second;
    ASSERT_NO_FATAL_FAILURE(startSecondBehindFirst(first, second));
    first.letGo();
    EXPECT_EQ(0, first.wait());
    EXPECT_EQ(0, second.wait());
    EXPECT_EQ("2", storedGeneration(first)) << first.log();
    EXPECT_EQ((ListT{"1", "2", "Full"}), waitingGenerations(first)) << first.log();
    EXPECT_TRUE(sxttest::inOrder(first.log(), {"Generating an inventory delta (generation 1 of 9)",
                                               "Generating an inventory delta (generation 2 of 9)"}))
        << first.log();
}

}  // namespace
