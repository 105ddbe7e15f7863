// Code files judged by the descriptor they are opened through, and loaded
// through it: what is loaded is the file that was judged, whatever its name
// leads to afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "common/file/ElfLibraryPaths.h"
#include "common/file/PathTrustWalk.h"
#include "common/testsupport/ElfPatch.h"
#include "common/testsupport/LibraryFolderCopy.h"
#include "common/testsupport/LoadedAs.h"

namespace codefiletest {

namespace fs = std::filesystem;

const std::string c_probe = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_probe.so";
const std::string c_unbound = std::string(FILE_TEST_PROBE_DIR) + "/libfile_dynload_unbound.so";

typedef int (*AnswerT)();

class CodeFileTest : public ::testing::Test {
protected:
    // A copy of p_From at p_Name in the test folder, mode p_Mode.
    std::string copy(const std::string& p_From, const std::string& p_Name, mode_t p_Mode = 0755) {
        const std::string path = m_Dir.file(p_Name);
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(p_From, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(0, chmod(path.c_str(), p_Mode));
        return path;
    }
    // A script at p_Name that p_Line (its #! line) starts, mode 0755.
    std::string script(const std::string& p_Name, const std::string& p_Line) {
        const std::string path = m_Dir.file(p_Name);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(cmntest::writeFile(path, p_Line + "\necho ran\n"));
        EXPECT_EQ(0, chmod(path.c_str(), 0755));
        return path;
    }
    cmntest::TempDirT m_Dir;
};

// A script is judged with what runs it: its #! interpreter is a code file
// like the script (and its interpreter in turn), absolute, never taken from
// the folder the run started in.
TEST_F(CodeFileTest, AScriptsInterpreterIsJudgedLikeTheScript) {
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));  // 65534 may pass through
    const std::string foreign = script("theirs/sh", "#!/bin/sh");
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(0, chown(foreign.c_str(), 65534, 65534));
    }
    script("own/inner", "#!/bin/sh");
    const std::string chain =
        script("own/chain1", "#!" + script("own/chain2", "#!" + script("own/chain3", "#!/bin/sh")));
    const std::string deep =
        script("own/deep1", "#!" + script("own/deep2", "#!" + script("own/deep3", "#!" + chain)));
    // With the script itself, five scripts: as deep as the kernel goes.
    const std::string four = script("own/four", "#!" + chain);
    const std::string five = script("own/five", "#!" + four);
    const struct {
        const char* m_what;
        std::string m_line;
        std::string m_problem;  // "{s}": the script's path
        bool m_rootOnly;
    } cases[] = {
        {"a system interpreter", "#!/bin/sh", "", false},
        {"blanks and an argument", "#! \t/usr/bin/env sh -e", "", false},
        {"an own script as interpreter", "#!" + m_Dir.file("own/inner"), "", false},
        {"three interpreters deep", "#!" + chain, "", false},
        {"a relative interpreter", "#!sh",
         "script '{s}' names the interpreter 'sh', which is not an absolute path (it would be "
         "taken from the folder the run started in)",
         false},
        {"no interpreter", "#! \t", "script '{s}' names no interpreter on its #! line", false},
        {"a missing interpreter", "#!" + m_Dir.file("own/none"),
         "interpreter '" + m_Dir.file("own/none") + "' of script '{s}' is refused: file '" +
             m_Dir.file("own/none") + "' cannot be found: No such file or directory",
         false},
        {"another user's interpreter", "#!" + foreign,
         "interpreter '" + foreign + "' of script '{s}' is refused: file '" + foreign +
             "' is owned by uid 65534",
         true},
        {"interpreters nested too deep", "#!" + deep, "has interpreters nested more than 5 deep",
         false},
        {"five scripts, as deep as the kernel runs them", "#!" + four, "", false},
        {"six scripts", "#!" + five,
         "has interpreters nested more than 5 deep, which the system does not run", false},
        {"a descriptor's name", "#!/proc/self/fd/3",
         "script '{s}' names the interpreter '/proc/self/fd/3', a descriptor of the process "
         "that runs it, not a file that can be judged",
         false},
        {"a descriptor's other name", "#!/dev/fd/0",
         "script '{s}' names the interpreter '/dev/fd/0', a descriptor of the process that "
         "runs it, not a file that can be judged",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        if (c.m_rootOnly && !asRoot) continue;  // only root can give a file away
        const std::string path = script("case/script", c.m_line);
        std::string problem = c.m_problem;
        for (size_t at; (at = problem.find("{s}")) != std::string::npos;)
            problem.replace(at, 3, path);
        CodeFileC file;
        EXPECT_EQ(problem.empty(), file.Open(path));
        if (c.m_problem.compare(0, 4, "has ") == 0) {
            EXPECT_NE(std::string::npos, file.Problem().find(problem)) << file.Problem();
        } else {
            EXPECT_EQ(problem, file.Problem());
        }
        EXPECT_FALSE(file.Missing());
        EXPECT_EQ(problem.empty(), file.File() >= 0);
    }
    // The kernel runs the chain of five and refuses the chain of six.
    for (const auto& chainCase :
         {std::make_pair(five, 0), std::make_pair(script("case/six", "#!" + five), ELOOP)}) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(chainCase.first.c_str(), chainCase.first.c_str(), static_cast<char*>(nullptr));
            _exit(errno == ELOOP ? ELOOP : 99);
        }
        int status = -1;
        ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(chainCase.second, WEXITSTATUS(status)) << chainCase.first;
        CodeFileC file;
        EXPECT_EQ(chainCase.second == 0, file.Open(chainCase.first)) << file.Problem();
    }
}

// The folders an ELF file names for the loader are judged by the folder
// rule before it is loaded: another user's folder there would supply the
// libraries it is linked with.
TEST_F(CodeFileTest, TheLibraryFoldersItNamesPassTheFolderRule) {
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));
    const bool asRoot = geteuid() == 0;
    ASSERT_EQ(0, mkdir(m_Dir.file("libs").c_str(), 0755));
    copy(FILE_TEST_DEP, "libs/" + fs::path(FILE_TEST_DEP).filename().string());
    ASSERT_EQ(0, mkdir(m_Dir.file("theirs").c_str(), 0755));
    if (asRoot) {
        ASSERT_EQ(0, chown(m_Dir.file("theirs").c_str(), 65534, 65534));
    }
    ASSERT_EQ(0, mkdir(m_Dir.file("shared").c_str(), 0777));
    ASSERT_EQ(0, chmod(m_Dir.file("shared").c_str(), 0777));
    ASSERT_EQ(0, mkdir(m_Dir.file("sticky").c_str(), 01777));
    ASSERT_EQ(0, chmod(m_Dir.file("sticky").c_str(), 01777));
    // nogroup is the primary group of nobody: a group others are in.
    ASSERT_EQ(0, mkdir(m_Dir.file("groupsticky").c_str(), 01775));
    ASSERT_EQ(0, chmod(m_Dir.file("groupsticky").c_str(), 01775));
    if (asRoot) {
        ASSERT_EQ(0, chown(m_Dir.file("groupsticky").c_str(), 0, 65534));
    }
    const std::string libs = m_Dir.file("libs");
    const struct {
        const char* m_what;
        std::string m_folders;
        std::string m_problem;  // after "names the library folder '<entry>' (RUNPATH or RPATH): "
        bool m_rootOnly;
    } cases[] = {
        {"an own folder that holds the library", libs, "", false},
        {"several folders, one missing below an own one",
         "/usr/lib:" + libs + "/none/deeper:" + libs, "", false},
        {"$ORIGIN, the module's own folder", "$ORIGIN", "", false},
        {"another user's folder", m_Dir.file("theirs"),
         "folder '" + m_Dir.file("theirs") + "' is owned by uid 65534", true},
        {"a missing folder in another user's folder", m_Dir.file("theirs/lib"),
         "folder '" + m_Dir.file("theirs") + "' is owned by uid 65534", true},
        {"a folder anyone may write", m_Dir.file("shared"),
         "folder '" + m_Dir.file("shared") + "' is writable by its group and by others", false},
        {"a relative folder, below the folder the run works in", "lib", "", false},
        {"an empty entry: the folder the run works in", libs + ":", "", false},
        {"a sticky folder anyone may write", m_Dir.file("sticky"),
         "folder '" + m_Dir.file("sticky") + "' is writable by others, who may add a library there",
         false},
        {"a sticky folder a shared group may write", m_Dir.file("groupsticky"),
         "folder '" + m_Dir.file("groupsticky") + "' " + PathTrustSharedGroupProblem(65534) +
             ", who may add a library there",
         true},
        {"another of the loader's tokens", "/usr/$LIB",
         "the loader's tokens other than $ORIGIN are not judged", false},
    };
    for (const char* module : {FILE_TEST_RUNPATH_MODULE, FILE_TEST_RPATH_MODULE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(module) + ": " + c.m_what);
            if (c.m_rootOnly && !asRoot) continue;
            const std::string path = m_Dir.file("mods/needs.so");
            fs::create_directories(m_Dir.file("mods"));
            ASSERT_TRUE(testsupport::copyNamingFolders(module, path, c.m_folders));
            CodeFileC file;
            const bool opened = file.Open(path);
            EXPECT_EQ(c.m_problem.empty(), opened) << file.Problem();
            if (!c.m_problem.empty()) {
                const std::string entry = c.m_folders.back() == ':' ? "" : c.m_folders;
                EXPECT_EQ("file '" + path + "' names the library folder '" + entry +
                              "' (RUNPATH or RPATH): " + c.m_problem,
                          file.Problem());
            }
        }
    }
    // Relative and empty entries are the folders the loader would look in
    // from the folder the run works in.
    {
        const std::string path = m_Dir.file("mods/relative.so");
        ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, path, ":lib"));
        char here[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(here, sizeof here));
        ASSERT_EQ(0, chdir(m_Dir.file("shared").c_str()));
        CodeFileC file;
        const bool opened = file.Open(path);
        ASSERT_EQ(0, chdir(here));
        EXPECT_FALSE(opened);
        EXPECT_EQ("file '" + path + "' names the library folder '' (RUNPATH or RPATH): folder '" +
                      m_Dir.file("shared") + "' is writable by its group and by others",
                  file.Problem());
    }
    // Named by an absolute folder, the library it needs is found there also
    // when the module is loaded through its descriptor (in a child, so that
    // this process never holds that library).
    const std::string path = m_Dir.file("mods/loads.so");
    ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, path, libs));
    const cmntest::ChildResultT loaded = cmntest::runChild(m_Dir.path(), "", [&] {
        CodeFileC file;
        if (!file.Open(path)) return 2;
        DynLoadC lib(file);
        const AnswerT answer =
            reinterpret_cast<AnswerT>(lib.AddressOfProcedure("fileNeedsDepAnswer"));
        return answer != nullptr && answer() == 42 ? 0 : 3;
    });
    EXPECT_TRUE(loaded.m_exited);
    EXPECT_EQ(0, loaded.m_code);
}

// What an ELF file makes the kernel and the loader open is judged as they
// read it: the dynamic entries at the dynamic segment's loaded address up to
// their DT_NULL (whatever its size and file offset say, and whichever of two
// dynamic segments the loader takes), the libraries and audit libraries it
// names by path, a program's interpreter. Each case names an own folder
// (which passes) and another user's (which is refused with words); for the
// dynamic segment's cases the loader itself shows it takes that folder.
TEST_F(CodeFileTest, WhatTheLoaderTakesIsJudged) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0755));
    const std::string dep = fs::path(FILE_TEST_DEP).filename().string();
    const int shell = open("/bin/sh", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(shell, 0);
    const std::vector<std::string> interpreters = ElfLibraryPathsOfFile(shell).m_Interpreters;
    close(shell);
    ASSERT_EQ(1u, interpreters.size());
    const std::string loader = interpreters[0];
    for (const char* folder : {"own", "theirs"}) {
        copy(FILE_TEST_DEP, std::string(folder) + "/" + dep);
        copy(FILE_TEST_PATH_DEP, std::string(folder) + "/libpathdep.so");
        copy(c_probe, std::string(folder) + "/audit.so");
        copy(loader, std::string(folder) + "/ld.so");
    }
    const std::string own = m_Dir.file("own");
    const std::string theirs = m_Dir.file("theirs");
    ASSERT_EQ(0, chown(theirs.c_str(), 65534, 65534));
    enum KindE { FOLDER, NEEDED, AUDIT, DEPAUDIT, INTERP };
    const struct {
        const char* m_what;
        KindE m_kind;
        bool m_patched;
        testsupport::ElfPatchE m_patch;
        std::string m_named;  // "{f}": the folder
    } cases[] = {
        {"a dynamic segment cut to one entry", FOLDER, true, testsupport::CUT_DYNAMIC_SIZE,
         "the library folder '{f}' (RUNPATH or RPATH)"},
        {"a dynamic segment's offset at a decoy", FOLDER, true, testsupport::DECOY_DYNAMIC_OFFSET,
         "the library folder '{f}' (RUNPATH or RPATH)"},
        {"a decoy dynamic segment before the real one", FOLDER, true,
         testsupport::DECOY_DYNAMIC_FIRST, "the library folder '{f}' (RUNPATH or RPATH)"},
        {"a library named by path", NEEDED, false, testsupport::CUT_DYNAMIC_SIZE,
         "the library '{f}/libpathdep.so' (DT_NEEDED)"},
        {"an audit library", AUDIT, false, testsupport::CUT_DYNAMIC_SIZE,
         "the audit library '{f}/audit.so' (DT_AUDIT or DT_DEPAUDIT)"},
        {"a dependencies' audit library", DEPAUDIT, false, testsupport::CUT_DYNAMIC_SIZE,
         "the audit library '{f}/audit.so' (DT_AUDIT or DT_DEPAUDIT)"},
        {"a program's interpreter", INTERP, false, testsupport::CUT_DYNAMIC_SIZE,
         "the program interpreter '{f}/ld.so' (PT_INTERP)"},
    };
    for (const auto& c : cases) {
        for (const std::string& folder : {own, theirs}) {
            SCOPED_TRACE(std::string(c.m_what) + " in " + folder);
            const std::string path = m_Dir.file("mods/code");
            fs::create_directories(m_Dir.file("mods"));
            const std::string placeholder = FILE_TEST_PATH_PLACEHOLDER;
            bool made = false;
            switch (c.m_kind) {
                case FOLDER:
                    made = testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, path + ".so",
                                                          folder) &&
                           testsupport::copyPatched(path + ".so", path, c.m_patch);
                    break;
                case NEEDED:
                    made = testsupport::copyNamingFolders(FILE_TEST_NEEDS_PATH_MODULE, path,
                                                          folder + "/libpathdep.so", placeholder);
                    break;
                case AUDIT:
                case DEPAUDIT:
                    made = testsupport::copyNamingFolders(
                        c.m_kind == AUDIT ? FILE_TEST_AUDIT_MODULE : FILE_TEST_DEPAUDIT_MODULE,
                        path, folder + "/audit.so", placeholder);
                    break;
                case INTERP:
                    made = testsupport::copyNamingFolders(FILE_TEST_INTERP_PROGRAM, path,
                                                          folder + "/ld.so", placeholder);
                    break;
            }
            ASSERT_TRUE(made);
            CodeFileC file;
            const bool opened = file.Open(path);
            std::string named = c.m_named;
            named.replace(named.find("{f}"), 3, folder);
            if (folder == own) {
                EXPECT_TRUE(opened) << file.Problem();
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ("file '" + path + "' names " + named + ": folder '" + theirs +
                              "' is owned by uid 65534",
                          file.Problem());
            }
            if (c.m_kind == INTERP) {
                // The kernel, given the program's name, runs that interpreter.
                const std::string ran = m_Dir.file("mods/ran");
                unlink(ran.c_str());
                const pid_t pid = fork();
                if (pid == 0) {
                    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
                    _exit(99);
                }
                int status = -1;
                ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()));
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                EXPECT_TRUE(fs::exists(ran));
            }
            if (c.m_kind != FOLDER && c.m_kind != NEEDED) continue;
            // The loader, given the file's name, takes the library from there.
            const std::string mark = m_Dir.file("mark");
            unlink(mark.c_str());
            const cmntest::ChildResultT loaded = cmntest::runChild(m_Dir.path(), "", [&] {
                setenv("FILE_TEST_DEP_MARK", mark.c_str(), 1);
                DynLoadC lib(StringC(path.c_str(), "utf8"), false);
                return lib.Connected() ? 0 : 3;
            });
            EXPECT_EQ(0, loaded.m_code) << cmntest::readFile(m_Dir.file("stderr"));
            EXPECT_EQ("loaded\n", cmntest::readFile(mark));
        }
    }
}

// What cannot be judged is refused with words; a library named by a path
// where nothing lies fails its load by itself, unless someone else could
// put it there; a module that names itself is judged once.
TEST_F(CodeFileTest, LibrariesNamedByPathThatAreMissingOrOdd) {
    ASSERT_EQ(0, mkdir(m_Dir.file("sticky").c_str(), 01777));
    ASSERT_EQ(0, chmod(m_Dir.file("sticky").c_str(), 01777));
    ASSERT_EQ(0, mkdir(m_Dir.file("mods").c_str(), 0755));
    const std::string path = m_Dir.file("mods/code.so");
    const struct {
        const char* m_what;
        std::string m_named;
        std::string m_problem;  // after "names the library '<named>' (DT_NEEDED): "
    } cases[] = {
        {"a missing file in an own folder", m_Dir.file("mods/none.so"), ""},
        {"a missing file in a missing folder", m_Dir.file("mods/none/none.so"), ""},
        {"itself", path, ""},
        {"a missing file in a sticky folder others may write", m_Dir.file("sticky/none.so"),
         "folder '" + m_Dir.file("sticky") +
             "' is writable by others, who may add a library there"},
        {"a descriptor", "/proc/self/fd/7",
         "it names a descriptor of the process that loads it, not a file that can be judged"},
        {"another of the loader's tokens", "/usr/$LIB/libx.so",
         "the loader's tokens other than $ORIGIN are not judged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_NEEDS_PATH_MODULE, path, c.m_named,
                                                   FILE_TEST_PATH_PLACEHOLDER));
        CodeFileC file;
        EXPECT_EQ(c.m_problem.empty(), file.Open(path)) << file.Problem();
        if (!c.m_problem.empty()) {
            EXPECT_EQ("file '" + path + "' names the library '" + c.m_named +
                          "' (DT_NEEDED): " + c.m_problem,
                      file.Problem());
        }
    }
}

// "$ORIGINx" is no token: the loader reads a folder of that name below the
// one the run works in, and that is the folder judged.
TEST_F(CodeFileTest, OriginIsATokenOnlyAsAWhole) {
    ASSERT_EQ(0, mkdir(m_Dir.file("mods").c_str(), 0755));
    ASSERT_EQ(0, mkdir(m_Dir.file("work").c_str(), 0755));
    for (const char* open : {"work/$ORIGINx", "work/$ORIGIN_x", "work/$LIBx"}) {
        ASSERT_EQ(0, mkdir(m_Dir.file(open).c_str(), 0777));
        ASSERT_EQ(0, chmod(m_Dir.file(open).c_str(), 0777));
    }
    const std::string path = m_Dir.file("mods/code.so");
    const struct {
        const char* m_entry;
        std::string m_problem;
    } cases[] = {
        {"$ORIGIN", ""},
        {"${ORIGIN}/../mods", ""},
        {"$ORIGIN-x", ""},
        {"$ORIGINx",
         "folder '" + m_Dir.file("work/$ORIGINx") + "' is writable by its group and by others"},
        {"$ORIGIN_x",
         "folder '" + m_Dir.file("work/$ORIGIN_x") + "' is writable by its group and by others"},
        {"${ORIGIN}x", ""},
        {"$LIBx",
         "folder '" + m_Dir.file("work/$LIBx") + "' is writable by its group and by others"},
        {"${PLATFORM}", "the loader's tokens other than $ORIGIN are not judged"},
    };
    char here[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_entry);
        ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, path, c.m_entry));
        ASSERT_EQ(0, chdir(m_Dir.file("work").c_str()));
        CodeFileC file;
        const bool opened = file.Open(path);
        ASSERT_EQ(0, chdir(here));
        EXPECT_EQ(c.m_problem.empty(), opened) << file.Problem();
        if (!c.m_problem.empty()) {
            EXPECT_EQ("file '" + path + "' names the library folder '" + c.m_entry +
                          "' (RUNPATH or RPATH): " + c.m_problem,
                      file.Problem());
        }
    }
}

// Loaded through /proc/self/fd/N, a module's $ORIGIN is /proc/self/fd: the
// library beside it is not found, and the loader says so.
TEST_F(CodeFileTest, ALibraryBesideTheModuleIsNotFoundThroughOrigin) {
    const std::string dep = fs::path(FILE_TEST_DEP).filename().string();
    copy(FILE_TEST_DEP, "mods/" + dep);
    const std::string path = m_Dir.file("mods/origin.so");
    ASSERT_TRUE(testsupport::copyNamingFolders(FILE_TEST_RUNPATH_MODULE, path, "$ORIGIN"));
    CodeFileC file;
    ASSERT_TRUE(file.Open(path)) << file.Problem();
    DynLoadC lib(file);
    EXPECT_FALSE(lib.Connected());
    EXPECT_NE(std::string::npos, std::string(DynLoadC::LastError()).find(dep));
}

TEST_F(CodeFileTest, WhatIsRefusedAndWhy) {
    copy(c_probe, "ok/lib.so");
    copy(c_probe, "ok/writable.so", 0757);
    ASSERT_EQ(0, mkdir(m_Dir.file("open").c_str(), 0755));
    copy(c_probe, "open/lib.so");
    ASSERT_EQ(0, chmod(m_Dir.file("open").c_str(), 0777));
    const struct {
        const char* m_what;
        std::string m_path;
        std::string m_problem;
        bool m_missing;
    } cases[] = {
        {"an own file", m_Dir.file("ok/lib.so"), "", false},
        {"a relative name", "ok/lib.so", "'ok/lib.so' is not an absolute path", false},
        {"a missing file", m_Dir.file("ok/none.so"),
         "file '" + m_Dir.file("ok/none.so") + "' cannot be found: No such file or directory",
         true},
        {"a missing folder", m_Dir.file("none/lib.so"),
         "file '" + m_Dir.file("none/lib.so") + "' cannot be found: No such file or directory",
         true},
        {"a file others may write", m_Dir.file("ok/writable.so"),
         "file '" + m_Dir.file("ok/writable.so") + "' is writable by others", false},
        {"a folder others may write", m_Dir.file("open/lib.so"),
         "folder '" + m_Dir.file("open") + "' is writable by its group and by others", false},
        {"a folder", m_Dir.file("ok"), "file '" + m_Dir.file("ok") + "' is not a regular file",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        CodeFileC file;
        EXPECT_EQ(c.m_problem.empty(), file.Open(c.m_path));
        EXPECT_EQ(c.m_problem, file.Problem());
        EXPECT_EQ(c.m_missing, file.Missing());
        EXPECT_EQ(c.m_problem.empty(), file.File() >= 0);
    }
}

// The library is loaded from the descriptor after another file took its
// name, and the loader knows it by that descriptor only.
TEST_F(CodeFileTest, TheJudgedFileIsLoadedWhateverItsNameNowNames) {
    const std::string name = copy(c_probe, "lib/probe.so");
    CodeFileC file;
    ASSERT_TRUE(file.Open(name)) << file.Problem();
    const std::string judged = m_Dir.file("lib/judged.so");
    ASSERT_EQ(0, link(name.c_str(), judged.c_str()));
    copy(c_unbound, "lib/planted.so");
    ASSERT_EQ(0, rename(m_Dir.file("lib/planted.so").c_str(), name.c_str()));
    DynLoadC lib(file);
    ASSERT_TRUE(lib.Connected()) << DynLoadC::LastError();
    const AnswerT answer = reinterpret_cast<AnswerT>(lib.AddressOfProcedure("fileProbeAnswer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_EQ(std::vector<std::string>{"descriptor"}, testsupport::loadedAs(judged));
    lib.Disconnect();
    EXPECT_TRUE(testsupport::loadedAs(judged).empty());
}

// A library that stays loaded keeps its descriptor, so a second library
// opened later cannot take the name the loader knows the first by.
TEST_F(CodeFileTest, LibrariesLoadedInTurnStayApart) {
    CodeFileC first;
    ASSERT_TRUE(first.Open(copy(c_probe, "one/probe.so")));
    DynLoadC one(first);
    first.Open(m_Dir.file("none.so"));  // its descriptor closed
    CodeFileC second;
    ASSERT_TRUE(second.Open(copy(c_probe, "two/probe.so")));
    DynLoadC two(second);
    ASSERT_TRUE(one.Connected());
    ASSERT_TRUE(two.Connected());
    EXPECT_NE(one.handle, two.handle);
    EXPECT_NE(one.AddressOfProcedure("fileProbeAnswer"), two.AddressOfProcedure("fileProbeAnswer"));
    EXPECT_EQ(std::vector<std::string>{"descriptor"},
              testsupport::loadedAs(m_Dir.file("one/probe.so")));
    EXPECT_EQ(std::vector<std::string>{"descriptor"},
              testsupport::loadedAs(m_Dir.file("two/probe.so")));
}

TEST_F(CodeFileTest, ARefusedFileLoadsNothing) {
    CodeFileC file;
    EXPECT_FALSE(file.Open(m_Dir.file("none.so")));
    DynLoadC lib(file);
    EXPECT_FALSE(lib.Connected());
}

}  // namespace codefiletest
