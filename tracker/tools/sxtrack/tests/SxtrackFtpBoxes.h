// The FTP runs' common parts: an ftp location's configuration, the copies
// and temporaries a drop box holds, and three runs that each deliver their
// copy there.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace sxtftp {

using sxttest::SxtrackT;

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::string gunzip(const std::string& path) {
    return testsupport::runTool({"gzip", "-dc", path}).m_out;
}

// One ftp location (login p_User, password secret) at p_Port with the
// folder p_Directory; uploads on, one remote name per machine (or, without
// p_OneName, a name of its own for each run's copy); p_Extra adds to the
// common settings.
inline std::string configuration(int p_Port, const std::string& p_Directory,
                                 const std::string& p_User = "agent",
                                 const std::string& p_Extra = "", bool p_OneName = true) {
    std::string ini = sxttest::baseIni(
        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\nTimeoutWait=5\n" + p_Extra +
            "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=ftp\nHost=127.0.0.1\nPort=" +
            std::to_string(p_Port) + "\nDirectory=" + p_Directory + "\nUser=" + p_User +
            "\nPassword=secret\nPriority=10\n",
        p_OneName ? "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n" : "");
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

// A drop box as a run sees it: the login, the location's Directory, the
// folder on disk that Directory names, and whether the server renames (the
// copies go up under the temporary name) or not (under their final names).
struct DropBoxT {
    std::string m_what;
    int m_port;
    std::string m_user;
    std::string m_directory;
    std::string m_folder;
    bool m_renames;
};

// The copies' folder made beforehand (a drop box need not let its users
// make folders), owned by p_Owner.
inline bool makeInventories(const std::string& p_Folder, const char* p_Owner) {
    const std::string folder = p_Folder + "/Inventories";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct passwd* pw = getpwnam(p_Owner);
    return !ec && pw != nullptr && chown(p_Folder.c_str(), pw->pw_uid, pw->pw_gid) == 0 &&
           chown(folder.c_str(), pw->pw_uid, pw->pw_gid) == 0;
}

// The dot names below p_Folder (temporaries) and the others (copies).
inline void namesBelow(const std::string& p_Folder, std::vector<std::string>& p_Dots,
                       std::vector<std::string>& p_Copies) {
    p_Dots.clear();
    p_Copies.clear();
    for (const std::string& file : sxttest::filesIn(p_Folder)) {
        const std::string name = std::filesystem::path(file).filename().string();
        (name[0] == '.' ? p_Dots : p_Copies).push_back(file);
    }
}

// The temporary name a copy of p_Run goes up under: ".NAME.MARK.part"
// beside it, MARK the installation's (kept in its data folder).
inline std::string partOf(const SxtrackT& p_Run, const std::string& p_Copy) {
    std::string mark = cmntest::readFile(p_Run.file("data/ftp-temporary-mark"));
    if (!mark.empty() && mark.back() == '\n') mark.pop_back();
    return "." + std::filesystem::path(p_Copy).filename().string() + "." + mark + ".part";
}

// Whether a dot name is the temporary of a copy ("*.sxi.gz.MARK.part" or
// "*.sxi.MARK.part").
inline bool isCopyPart(const std::string& p_Dot) {
    std::string name = std::filesystem::path(p_Dot).filename().string();
    const size_t mark = name.size() > 22 ? name.size() - 22 : 0;
    if (mark == 0 || name[mark] != '.' || name.compare(name.size() - 5, 5, ".part") != 0) return false;
    name.erase(mark);
    const auto ends = [&](const std::string& end) {
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return name[0] == '.' && (ends(".sxi.gz") || ends(".sxi"));
}

// Starts the run and kills it (SIGKILL) a second after its upload began
// (the server made a file in p_Root beside the p_Present there before)
// while the copy goes out slowly. False when no upload began within 90
// seconds.
inline bool killWhileSending(SxtrackT& p_Run, const std::string& p_Root, size_t p_Present = 0) {
    p_Run.start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until) {
        if (sxttest::filesIn(p_Root).size() > p_Present) {
            usleep(1000000);
            return p_Run.killWith(SIGKILL) != -1;
        }
        usleep(20000);
    }
    return false;
}

// The run's program behind a host-name namespace of its own named p_Host.
inline void underHostName(SxtrackT& p_Run, const std::string& p_Host) {
    p_Run.m_program = {"/usr/bin/unshare", "--uts", "/usr/bin/python3", "-c",
                       "import os, socket, sys\nsocket.sethostname(sys.argv[1])\n"
                       "os.execv(sys.argv[2], sys.argv[2:])",
                       p_Host, SXTRACK_PROGRAM};
}

// Two runs of the host names p_First and p_Second (one name, or names that
// reduce to the same letters), each with its own data folder, upload to the
// box at overlapping times (slowly): each final name holds its own run's
// copy byte for byte, both runs end 0, and no temporary is left where the
// server renames.
inline void twoMachinesDeliver(const DropBoxT& p_Box, const std::string& p_First,
                               const std::string& p_Second) {
    SxtrackT first(configuration(p_Box.m_port, p_Box.m_directory, p_Box.m_user, "NetworkMaxRate=20000\n", false));
    SxtrackT second(configuration(p_Box.m_port, p_Box.m_directory, p_Box.m_user, "NetworkMaxRate=20000\n", false));
    for (SxtrackT* run : {&first, &second}) sxttest::installUploadLibraries(*run);
    underHostName(first, p_First);
    underHostName(second, p_Second);
    first.start();
    // A name of its own: the copies' names hold the second the run's
    // inventory is stamped with, taken as its settings are loaded. A start
    // on a loaded machine may take more than a second itself.
    for (int i = 0; i < 1200 && first.log().find("Preferences loaded") == std::string::npos; ++i) {
        usleep(50000);
    }
    usleep(1100000);
    second.start();
    const int firstStatus = first.wait();
    const int secondStatus = second.wait();
    EXPECT_EQ(0, firstStatus) << first.log();
    EXPECT_EQ(0, secondStatus) << second.log();
    std::vector<std::string> dots, copies;
    namesBelow(p_Box.m_folder, dots, copies);
    if (p_Box.m_renames) {
        EXPECT_TRUE(dots.empty()) << dots.size();
    }
    ASSERT_EQ(2u, copies.size());
    std::vector<std::string> got = {gunzip(copies[0]), gunzip(copies[1])};
    std::vector<std::string> kept = {sxttest::keptInventory(first).m_text, sxttest::keptInventory(second).m_text};
    std::sort(got.begin(), got.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_TRUE(got == kept) << "each final name holds its own run's copy";
}

// Three runs to the box: each delivers its copy byte for byte under its
// final name and leaves no copy waiting; the log says once a run which way
// the copies went (a store-only folder found in the first run is kept for
// the later ones); at most one temporary of this installation stays.
inline void threeRunsDeliver(const DropBoxT& p_Box) {
    SCOPED_TRACE(p_Box.m_what);
    SxtrackT run(configuration(p_Box.m_port, p_Box.m_directory, p_Box.m_user, "", false));
    sxttest::installUploadLibraries(run);
    std::vector<std::string> dots, copies;
    for (size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        // A copy's name holds its run's time to the second: each run's own.
        if (i > 1) usleep(1100000);
        const size_t before = run.log().size();
        ASSERT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
        const std::string log = run.log().substr(before);
        EXPECT_TRUE(contains(log, "Upload successful")) << log;
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << log;
        namesBelow(p_Box.m_folder, dots, copies);
        ASSERT_EQ(i, copies.size()) << log;
        std::sort(copies.begin(), copies.end(), [](const std::string& a, const std::string& b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        EXPECT_EQ(sxttest::keptInventory(run).m_text, gunzip(copies.back())) << copies.back();
        EXPECT_EQ(p_Box.m_folder + "/Inventories",
                  std::filesystem::path(copies.back()).parent_path().string());
        const char* way = p_Box.m_renames ? "takes copies under their own temporary names"
                                          : "up under their final names";
        size_t said = 0;
        for (size_t at = log.find(way); at != std::string::npos; at = log.find(way, at + 1)) ++said;
        EXPECT_EQ(1u, said) << log;
        EXPECT_LE(dots.size(), 1u) << log;
        for (const std::string& dot : dots) EXPECT_TRUE(isCopyPart(dot)) << dot;
        if (!p_Box.m_renames && i > 1) {
            EXPECT_TRUE(contains(log, "takes copies only under their final names (kept in '" +
                                          run.file("data/ftp-final-name-folders") + "')"))
                << log;
        }
        if (p_Box.m_renames) {
            EXPECT_TRUE(dots.empty()) << "the temporary took the final name";
        }
    }
}

}  // namespace sxtftp
