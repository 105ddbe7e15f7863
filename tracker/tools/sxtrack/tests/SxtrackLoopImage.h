// The runs of a data folder that lies on a loop image (ext2, btrfs): what
// the machine must have for one, the configuration whose folders all lie in
// that data folder, and the copies that wait there.
#pragma once

#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace sxttest {

// Why this machine cannot make and mount a loop image with the tools
// p_Tools, each in a private mount namespace; empty when it can.
inline std::string loopImageProblem(std::initializer_list<const char*> p_Tools) {
    if (geteuid() != 0) return "mounting a loop image needs root";
    const std::string ns = testsupport::mountNamespaceProblem();
    if (!ns.empty()) return ns;
    for (const char* tool : p_Tools) {
        if (access(tool, X_OK) != 0) return std::string(tool) + " is missing";
    }
    if (access("/dev/loop-control", F_OK) != 0) return "no loop devices (/dev/loop-control)";
    return std::string();
}

// The configuration whose folders all lie in the data folder p_Data:
// deltas of p_Run's folder "tree", the copies waiting in the upload folder;
// with p_Port, uploads to the WebDAV location at that port of the loopback.
inline std::string dataFolderIni(const SxtrackT& p_Run, const std::string& p_Data, int p_Port = 0) {
    const std::string upload =
        p_Port == 0 ? std::string()
                    : "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
                      "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=" +
                          std::to_string(p_Port) + "\nDirectory=/upload\nPriority=10\n";
    return "[Corvane]\nLogModules=default\nLogLevel=A-z\nTempDirectory=" + p_Data + "/tmp\n" + upload +
           "[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=" +
           (p_Port == 0 ? "False" : "True") + "\nMachineInventoryDirectory=" + p_Data +
           "/inventory\nUploadDirectory=" + p_Data +
           "/upload\nDifference=True\nHardware=False\nPackageDatabaseTypes=IA\n"
           "InventoryFile=kept.sxi\nIncludeExtension=dat\nIncludeDirectory=" +
           p_Run.file("tree") + "\n" + fileSystemLine(p_Run.file(""));
}

// The kinds of the copies that wait under their final names in the upload
// folder of the data folder p_Data, oldest first.
inline std::vector<std::string> waitingKinds(const std::string& p_Data) {
    std::vector<std::string> kinds;
    for (const std::string& copy : copiesInOrder(p_Data + "/upload/Inventories")) {
        const std::string name = copy.substr(copy.rfind('/') + 1);
        if (name.compare(0, 3, "tqm") != 0) kinds.push_back(kindOf(copy));
    }
    return kinds;
}

}  // namespace sxttest
