// A root run judges what an ELF file makes the loader and the kernel take,
// as they read it: a logging module (LogModules) whose dynamic segment is
// cut, has its offset at a decoy or a decoy before it, that names a library
// or an audit library by path, or a "$ORIGINx" folder, and a curl program
// whose interpreter lies in another user's folder, are refused with words
// and nothing of that user's is loaded or run; the same files naming root's
// own folder load and run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/testsupport/ElfPatch.h"
#include "common/testsupport/LibraryFolderCopy.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

namespace fs = std::filesystem;
using sxttest::SxtrackT;

const std::string c_dep = fs::path(FILE_TEST_DEP).filename().string();

// The system's program interpreter, as /bin/sh names it.
std::string systemLoader() {
    const std::string text = testsupport::runTool({"readelf", "-lW", "/bin/sh"}).m_out;
    const std::string from = "[Requesting program interpreter: ";
    const size_t at = text.find(from);
    if (at == std::string::npos) return "";
    const size_t start = at + from.size();
    return text.substr(start, text.find(']', start) - start);
}

// A folder below p_Run's test folder with what a code file may take from
// it: the library the test modules need (which marks its loading), the
// library named by path, an audit library and a program interpreter.
std::string libraryFolder(const SxtrackT& p_Run, const std::string& p_Name, uid_t p_Owner) {
    if (chmod(p_Run.file("").c_str(), 0755) != 0) return "";  // 65534 may pass through
    const std::string folder = p_Run.file(p_Name);
    fs::create_directories(folder);
    fs::copy_file(FILE_TEST_DEP, folder + "/" + c_dep);
    fs::copy_file(FILE_TEST_PATH_DEP, folder + "/libpathdep.so");
    fs::copy_file(FILE_TEST_DEP, folder + "/audit.so");
    const std::string loader = systemLoader();
    if (!loader.empty()) fs::copy_file(loader, folder + "/ld.so");
    for (const auto& entry : fs::directory_iterator(folder)) chmod(entry.path().c_str(), 0755);
    chmod(folder.c_str(), 0755);
    if (chown(folder.c_str(), p_Owner, p_Owner) != 0) return "";
    return folder;
}

enum KindE { CUT, DECOY_OFFSET, DECOY_FIRST, NEEDED, AUDIT, DEPAUDIT, ORIGIN_X };

// The module of p_Kind at p_Path naming p_Folder; false when it could not
// be made.
bool makeModule(KindE p_Kind, const std::string& p_Path, const std::string& p_Folder) {
    const std::string placeholder = FILE_TEST_PATH_PLACEHOLDER;
    switch (p_Kind) {
        case CUT:
        case DECOY_OFFSET:
        case DECOY_FIRST: {
            const testsupport::ElfPatchE patch = p_Kind == CUT ? testsupport::CUT_DYNAMIC_SIZE
                                                 : p_Kind == DECOY_OFFSET
                                                     ? testsupport::DECOY_DYNAMIC_OFFSET
                                                     : testsupport::DECOY_DYNAMIC_FIRST;
            return testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, p_Path + ".orig",
                                                  p_Folder) &&
                   testsupport::copyPatched(p_Path + ".orig", p_Path, patch);
        }
        case NEEDED:
            return testsupport::copyNamingFolders(FILE_TEST_NEEDS_PATH_MODULE, p_Path,
                                                  p_Folder + "/libpathdep.so", placeholder);
        case AUDIT:
        case DEPAUDIT:
            return testsupport::copyNamingFolders(
                p_Kind == AUDIT ? FILE_TEST_AUDIT_MODULE : FILE_TEST_DEPAUDIT_MODULE, p_Path,
                p_Folder + "/audit.so", placeholder);
        case ORIGIN_X:
            return testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, p_Path, "$ORIGINx");
    }
    return false;
}

TEST(SxtrackCodeFiles, ALoggingModuleIsJudgedByWhatTheLoaderTakes) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    const struct {
        const char* m_what;
        KindE m_kind;
        std::string m_named;  // "{f}": the folder named
        bool m_marks;         // the library the loader takes marks its loading
    } cases[] = {
        {"a dynamic segment cut to one entry", CUT, "the library folder '{f}' (RUNPATH or RPATH)",
         true},
        {"a dynamic segment's offset at a decoy", DECOY_OFFSET,
         "the library folder '{f}' (RUNPATH or RPATH)", true},
        {"a decoy dynamic segment first", DECOY_FIRST,
         "the library folder '{f}' (RUNPATH or RPATH)", true},
        {"a library named by path", NEEDED, "the library '{f}/libpathdep.so' (DT_NEEDED)", true},
        {"an audit library", AUDIT, "the audit library '{f}/audit.so' (DT_AUDIT or DT_DEPAUDIT)",
         false},
        {"a dependencies' audit library", DEPAUDIT,
         "the audit library '{f}/audit.so' (DT_AUDIT or DT_DEPAUDIT)", false},
        {"$ORIGINx, a folder below the one the run starts in", ORIGIN_X,
         "the library folder '$ORIGINx' (RUNPATH or RPATH)", true},
    };
    for (const auto& c : cases) {
        for (const bool foreign : {false, true}) {
            SCOPED_TRACE(std::string(c.m_what) +
                         (foreign ? ", another user's folder" : ", root's folder"));
            SxtrackT run;
            const std::string module = run.file("mods/module.so");
            fs::create_directories(run.file("mods"));
            // The run starts in its test folder, where "$ORIGINx" lies.
            const std::string folder =
                libraryFolder(run, c.m_kind == ORIGIN_X ? "$ORIGINx" : "libs", foreign ? 65534 : 0);
            ASSERT_FALSE(folder.empty());
            ASSERT_TRUE(makeModule(c.m_kind, module, folder));
            std::string ini = sxttest::baseIni();
            ini.replace(ini.find("LogModules=default"), 18, "LogModules=default;" + module);
            ASSERT_TRUE(cmntest::writeFile(run.ini(), ini));
            run.set("FILE_TEST_DEP_MARK", run.file("mark"));
            EXPECT_EQ(0, run.run()) << run.log();
            const std::string log = run.log();
            const std::string warning = "WARNING: Logging module '" + module + "' not loaded: ";
            if (!foreign) {
                EXPECT_EQ(std::string::npos, log.find(warning)) << log;
                if (c.m_marks) {
                    EXPECT_EQ("loaded\n", cmntest::readFile(run.file("mark")));
                }
                continue;
            }
            std::string named = c.m_named;
            if (named.find("{f}") != std::string::npos) named.replace(named.find("{f}"), 3, folder);
            EXPECT_NE(std::string::npos,
                      log.find(warning + "file '" + module + "' names " + named + ": folder '" +
                               folder + "' is owned by uid 65534\n"))
                << log;
            EXPECT_FALSE(fs::exists(run.file("mark"))) << "another user's library was loaded";
        }
    }
}

// A logging module and a plug-in that others may change are not loaded:
// each is named with why in the log and on the terminal, and the run goes
// on without them.
TEST(SxtrackCodeFiles, ARefusedModuleOrPlugInIsSaidOnTheTerminal) {
    SxtrackT run;
    const std::string module = run.file("mods/module.so");
    const std::string plugin = run.file("plugins/p.so");
    for (const std::string& file : {module, plugin}) {
        fs::create_directories(fs::path(file).parent_path());
        ASSERT_TRUE(cmntest::writeFile(file, "not loaded"));
        ASSERT_EQ(0, chmod(file.c_str(), 0646));
    }
    std::string ini = sxttest::baseIni();
    ini.replace(ini.find("LogModules=default"), 18, "LogModules=default;" + module);
    ASSERT_TRUE(cmntest::writeFile(run.ini(), ini));
    run.arg("-oPluginDirectory=" + run.file("plugins"));
    EXPECT_EQ(0, run.run()) << run.log();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    for (const std::string& line :
         {"WARNING: Logging module '" + module + "' not loaded: file '" + module + "' is writable by others\n",
          "WARNING: Plug-in '" + plugin + "' not loaded: file '" + plugin + "' is writable by others\n"}) {
        EXPECT_NE(std::string::npos, said.find(line)) << said;
        EXPECT_NE(std::string::npos, run.log().find(line)) << run.log();
    }
}

// The curl program's interpreter is judged like the program: in another
// user's folder it is never run, and the upload fails with words; the same
// program with root's copy of the interpreter runs.
TEST(SxtrackCodeFiles, TheCurlProgramsInterpreterIsJudged) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    if (systemLoader().empty()) GTEST_SKIP() << "readelf names no program interpreter of /bin/sh";
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "another user's interpreter" : "root's interpreter");
        SxtrackT run;
        const std::string folder = libraryFolder(run, "libs", foreign ? 65534 : 0);
        ASSERT_FALSE(folder.empty());
        fs::create_directories(run.file("bin"));
        const std::string program = run.file("bin/curl");
        ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_INTERP_PROGRAM, program,
                                                   folder + "/ld.so", FILE_TEST_PATH_PLACEHOLDER));
        ASSERT_TRUE(cmntest::writeFile(
            run.ini(), sxttest::baseIni("[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n",
                                        "Upload=True\nUseCurl=True\nUseCurlCommand=" + program +
                                            "\nUploadLocation=http://127.0.0.1:9/\n")));
        const int status = run.run();
        const std::string log = run.log();
        if (!foreign) {
            EXPECT_EQ(0, status) << log;
            EXPECT_TRUE(fs::exists(run.file("bin/ran"))) << log;
            continue;
        }
        EXPECT_NE(0, status) << log;
        EXPECT_FALSE(fs::exists(run.file("bin/ran"))) << "another user's interpreter ran";
        EXPECT_NE(std::string::npos,
                  log.find("Program '" + program + "' not run: file '" + program +
                           "' names the program interpreter '" + folder +
                           "/ld.so' (PT_INTERP): folder '" + folder + "' is owned by uid 65534"))
            << log;
    }
}

}  // namespace
