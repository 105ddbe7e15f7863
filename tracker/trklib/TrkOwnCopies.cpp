#include "tracker/trklib/TrkOwnCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/file/PathTrustWalk.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkWaitingCopy.h"
#include "uploader/upllib/UplCopyOrder.h"
#include "uploader/upllib/UplRefusedCopy.h"

namespace {

// What a run's copy name leaves open: each run's date and Generation.
const char* const c_open[] = {"$(DateTime)", "$(Generation)"};

std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

// The first open part of p_Template at or after p_From: its place and
// length; npos when there is none.
size_t nextOpen(const std::string& p_Template, size_t p_From, size_t& p_Length) {
    size_t best = std::string::npos;
    for (const char* open : c_open) {
        const size_t at = p_Template.find(open, p_From);
        if (at < best) {
            best = at;
            p_Length = std::char_traits<char>::length(open);
        }
    }
    return best;
}

// "8-4-4-4-12" hexadecimal digits, as NewGuid gives them.
bool isGuid(const std::string& p_Text) {
    if (p_Text.size() != 36) return false;
    for (size_t i = 0; i < p_Text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? p_Text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(p_Text[i]))) return false;
    }
    return true;
}

// A name under which a file is being written: a replacing writer's
// temporary, or a copy before its final name.
bool isTemporary(const std::string& p_Name) {
    return CmnIsTempName(p_Name) ||
           (p_Name.size() > 4 && p_Name.compare(p_Name.size() - 4, 4, ".tmp") == 0 &&
            p_Name.compare(0, 3, "tqm") == 0);
}

// Whether p_Name in the folder p_Folder is a regular file of the running
// user's, its link not followed.
bool isOwnFile(int p_Folder, const std::string& p_Name) {
    struct stat st;
    return fstatat(p_Folder, p_Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == geteuid();
}

// The folder p_Folder as the folder rule walks it (a descriptor the caller
// closes), or -1 with errno set.
int openFolder(const std::string& p_Folder) {
    const PathTrustFileWalkT walked = PathTrustWalkToFile(p_Folder + "/.", S_IWOTH, false);
    if (walked.m_Folder < 0) errno = walked.m_Errno != 0 ? walked.m_Errno : EACCES;
    return walked.m_Folder;
}

}  // namespace

TrkCopyNamingC TrkCopyNamingC::Of(TrkPreferencesT& p_Prefs, bool p_GuidAsName) {
    TrkCopyNamingC naming;
    std::string suffix;
    if (TrkPrefFlag(p_Prefs, "Compress")) suffix = "." + text(TrkPrefText(p_Prefs, "CompressedExtension"));
    naming.m_Guid = p_GuidAsName;
    naming.m_Chain = TrkCopyChain(p_Prefs);
    if (p_GuidAsName) {
        naming.m_Pieces = {"", ".sxi" + suffix};
        return naming;
    }
    const std::string raw = text(p_Prefs.GetValue(StringC("UploadFile", StringC::CC_ASCII), 0));
    size_t from = 0;
    for (;;) {
        size_t length = 0;
        const size_t at = nextOpen(raw, from, length);
        const std::string piece = raw.substr(from, at == std::string::npos ? std::string::npos : at - from);
        naming.m_Pieces.push_back(text(p_Prefs.Substitute(StringC(piece.c_str(), StringC::CC_SYS8))));
        if (at == std::string::npos) break;
        from = at + length;
    }
    naming.m_Pieces.back() += suffix;
    return naming;
}

bool TrkCopyNamingC::Matches(const std::string& p_Name) const {
    if (m_Pieces.empty() || p_Name.find('/') != std::string::npos) return false;
    if (m_Pieces.size() == 1 && !m_Guid) return p_Name == m_Pieces[0];
    const std::string& first = m_Pieces.front();
    const std::string& last = m_Pieces.back();
    if (p_Name.size() < first.size() + last.size() || p_Name.compare(0, first.size(), first) != 0 ||
        p_Name.compare(p_Name.size() - last.size(), last.size(), last) != 0) {
        return false;
    }
    if (m_Guid) return isGuid(p_Name.substr(0, p_Name.size() - last.size()));
    // Each open part holds at least one character; the literal pieces
    // between are taken leftmost, which finds a match wherever one exists.
    const size_t end = p_Name.size() - last.size();
    size_t at = first.size();
    for (size_t i = 1; i + 1 < m_Pieces.size(); ++i) {
        const size_t found = p_Name.find(m_Pieces[i], at + 1);
        if (found == std::string::npos || found + m_Pieces[i].size() >= end) return false;
        at = found + m_Pieces[i].size();
    }
    return at < end;
}

bool TrkListOwnCopies(const std::string& p_Folder, const TrkCopyNamingC& p_Naming,
                      std::vector<std::string>& p_Names) {
    const int folder = openFolder(p_Folder);
    if (folder < 0) return false;
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        const int err = errno;
        if (fd >= 0) close(fd);
        close(folder);
        errno = err;
        return false;
    }
    const std::map<std::string, UplCopyEntryT> order = UplReadCopyOrder(folder);
    // A copy the order file records for another chain (the other inventory
    // type's, another configuration's, of the same naming) is not this run's.
    const auto ofChain = [&](const std::string& p_Name) {
        const auto known = order.find(p_Name);
        return known == order.end() || known->second.m_chain.empty() || known->second.m_chain == p_Naming.m_Chain;
    };
    errno = 0;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        std::string marked;
        if (!isTemporary(name) && !UplIsCopyOrderFile(name) && !UplIsMarkName(name, marked) &&
            p_Naming.Matches(name) && ofChain(name) && isOwnFile(folder, name)) {
            p_Names.push_back(name);
        }
        errno = 0;
    }
    const int err = errno;
    closedir(dir);
    close(folder);
    errno = err;
    return err == 0;
}

bool TrkRemoveOwnCopy(const std::string& p_Path) {
    const int folder = openFolder(CmnPathParent(p_Path));
    if (folder < 0) return false;
    const std::string name = CmnPathBase(p_Path);
    const bool removed = isOwnFile(folder, name) && unlinkat(folder, name.c_str(), 0) == 0;
    UplDropMarks(folder, name);
    close(folder);
    return removed;
}

void TrkForgetRemovedCopies(const std::string& p_Folder) {
    const int folder = openFolder(p_Folder);
    if (folder < 0) return;
    (void)UplPruneCopyOrder(folder);
    close(folder);
}
