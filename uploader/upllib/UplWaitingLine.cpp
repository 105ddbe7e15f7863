/*
 * Sorts the names of an upload folder into copies to plan, names left alone and copies already
 * delivered. UplWaitingLine opens the folder once, reads the order file through that descriptor
 * and judges each name in turn; copyOf then joins the verdict on a copy with its recorded
 * sequence, kind and chain. The sort comes last, and UplLineOf keeps its order, so entry i of the
 * plan speaks of entry i of m_copies.
 */
#include "uploader/upllib/UplWaitingLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "uploader/upllib/UplCopyOrder.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplWaitingFileC.h"

namespace {

// A mark beside a copy (UplRefusedCopy.h), which a pattern that takes
// every name of the folder must not send in its place.
bool isMark(int p_Folder, const std::string& p_Name) {
    std::string copy;
    struct stat st;
    // A name of a mark's form counts as a mark only while its copy exists; an orphan is judged
    // like other files.
    return UplIsMarkName(p_Name, copy) && ::fstatat(p_Folder, copy.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// What is known of one judged copy of ours.
UplWaitingCopyT copyOf(const std::string& p_Folder, const UplWaitingFileC& p_File,
                       const std::map<std::string, UplCopyEntryT>& p_Order) {
    UplWaitingCopyT copy;
    copy.m_name = p_File.Name();
    copy.m_dev = p_File.Info().st_dev;
    copy.m_ino = p_File.Info().st_ino;
    copy.m_line = {UplCopyKindE::c_Delta, std::string(), UplRefusalE::c_None};
    const auto known = p_Order.find(copy.m_name);
    if (known != p_Order.end()) {
        copy.m_known = true;
        copy.m_seq = known->second.m_seq;
        copy.m_line.m_kind = known->second.m_kind;
        copy.m_line.m_chain = known->second.m_chain;
    }
    // An unsendable copy is not looked up for a mark, so m_markOther stays empty. The plan holds
    // such a copy back, while one refused for good is tried once more.
    if (p_File.OwnCopyRefused()) {
        copy.m_line.m_refusal = UplRefusalE::c_Unsendable;
        copy.m_words = p_File.Refusal();
    } else {
        copy.m_words = UplRefusalOf(p_Folder + "/" + copy.m_name, &copy.m_markOther);
        if (!copy.m_words.empty()) copy.m_line.m_refusal = UplRefusalE::c_ForGood;
    }
    return copy;
}

}  // namespace

UplFolderT::UplFolderT(const std::string& p_Path)
    : m_fd(::open(p_Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

UplFolderT::~UplFolderT() {
    if (m_fd >= 0) ::close(m_fd);
}

UplWaitingLineT UplWaitingLine(const std::string& p_Folder, const std::vector<std::string>& p_Names) {
    UplWaitingLineT line;
    const UplFolderT folder(p_Folder);
    if (folder.fd() < 0) return line;
    const std::map<std::string, UplCopyEntryT> order = UplReadCopyOrder(folder.fd());
    for (const std::string& name : p_Names) {
        if (UplIsCopyOrderFile(name) || isMark(folder.fd(), name)) continue;
        // Each is judged as it is opened, then closed again: a long line
        // of waiting copies holds no descriptors.
        const UplWaitingFileC file(folder.fd(), name);
        if (file.Gone()) continue;
        if (file.Descriptor() >= 0 && UplIsDelivered(folder.fd(), name, file.Info())) {
            line.m_delivered.push_back(name);
        } else if (file.Descriptor() >= 0 || file.OwnCopyRefused()) {
            // A refused copy of ours has no descriptor but still joins the line, because later
            // copies of its chain must wait behind it.
            line.m_copies.push_back(copyOf(p_Folder, file, order));
        } else {
            line.m_others.emplace_back(file.Name(), file.Refusal());
        }
    }
    // Unknown copies first, then by sequence, then by name: an unknown "z" comes before "b" with
    // sequence 3, which comes before "a" with sequence 7.
    std::sort(line.m_copies.begin(), line.m_copies.end(), [](const UplWaitingCopyT& a, const UplWaitingCopyT& b) {
        if (a.m_known != b.m_known) return !a.m_known;
        if (a.m_known && a.m_seq != b.m_seq) return a.m_seq < b.m_seq;
        return a.m_name < b.m_name;
    });
    return line;
}

std::vector<UplLineCopyT> UplLineOf(const UplWaitingLineT& p_Line) {
    std::vector<UplLineCopyT> plan;
    for (const UplWaitingCopyT& copy : p_Line.m_copies) plan.push_back(copy.m_line);
    return plan;
}
