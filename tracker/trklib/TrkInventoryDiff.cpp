// The delta of the current inventory against a previous inventory file.
// Top-level elements are grouped by their flat fingerprint (tag and
// attributes) and compared by their deep fingerprint (the whole subtree).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/PathTrustWalk.h"
#include "common/string/api/Sys8C.h"
#include "common/xmlbind/XmlBindFile.h"
#include "common/xmlparse/XmlParse.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Names.h"
#include "tracker/trklib/TrkFingerprintElemC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

enum SectionE { SECTION_UPDATE = 0, SECTION_ADD = 1 };

// The root attributes of a delta, in order.
ErrorT setDeltaRoot(TrkInventoryC* delta) {
    EnvPreferencesC prefs;
    ErrorT err = 0;
    auto set = [&](const char* name, const StringC& value) {
        if (err == 0) err = delta->Add(ascii(name), value);
    };
    auto value = [&](const char* name) { return prefs.GetValue(ascii(name), 1); };
    set("Tracker", value("Version"));
    set("Audience", value("InventoryType"));
    set("Scope", value("FullQualifiedDomainName"));
    set("MachineName", value("MachineId"));
    set("UserName", value("UserId"));
    const StringC domain = prefs.GetValue(c_sUserLogonDomain, 1);
    if (!domain.isEmpty()) set("UserDomain", domain);
    if (prefs.GetBoolean(ascii("ExpectHardware"), 0)) set("Hardware", ascii("True"));
    if (prefs.GetBoolean(ascii("ExpectSoftware"), 0)) set("Software", ascii("True"));
    if (prefs.GetBoolean(ascii("ExpectTrackFilesInUserInventory"), 0)) {
        set("TrackFilesInUserInventory", ascii("True"));
    }
    set("DateTime", value("DateTime"));
    const StringC configuration = value("Configuration");
    // A Configuration that cannot be set does not count.
    if (err == 0 && !configuration.isEmpty()) (void)delta->Add(ascii("Configuration"), configuration);
    set("Type", ascii("Difference"));
    set("Generation", value("Generation"));
    return err;
}

// A new empty section appended to the delta's root; the caller keeps the
// reference it was made with.
ErrorT addSection(TrkInventoryC* delta, const char* tag, TrkInventoryEntityC** section) {
    ErrorT err = delta->CreateEntity(ascii(tag), section);
    if (err == 0) err = delta->AddEntity(*section, nullptr);
    return err;
}

// Why the previous inventory could not be read back, as the cause of the
// failed delta: the system's reason, or the XML error with its place.
void recordUnreadBase(const FileNameC& p_File, ErrorT p_Err, long p_Line, long p_Column) {
    const uint32_t code = static_cast<uint32_t>(p_Err);
    std::string why;
    if ((code & 0xFFFF0000U) == 0xE0000000U) {
        why = std::strerror(static_cast<int>(code & 0xFFFFU));
    } else if ((code & 0xFFFF0000U) == c_errXmlParse) {
        const XML_LChar* text = XML_ErrorString(static_cast<int>(code & 0xFFFFU));
        why = std::string(text != nullptr ? text : "XML error") + " at line " + std::to_string(p_Line) +
              ", column " + std::to_string(p_Column);
    } else {
        char hex[32];
        std::snprintf(hex, sizeof hex, "error %#lx", static_cast<unsigned long>(code));
        why = hex;
    }
    const Sys8C path(p_File.getPath());
    ArgListC args;
    args << path.value() << why.c_str();
    (void)Error(c_msgDeltaBaseUnread, c_txtDeltaBaseUnread, args);
}

// What keeps the kept inventory p_Fd of status p_St from being the delta's
// base: it is the run's own file, a regular file of root's or the running
// user's with one name that nobody else may write (the folder rule's
// reading of its group and ACL), or it is not used.
std::string baseProblem(int p_Fd, const struct stat& p_St) {
    if (!S_ISREG(p_St.st_mode)) return "is not a regular file";
    if (p_St.st_uid != 0 && p_St.st_uid != geteuid()) return "belongs to another user (uid " + std::to_string(p_St.st_uid) + ")";
    if (p_St.st_nlink != 1) return "has " + std::to_string(p_St.st_nlink) + " names (hard links)";
    return PathTrustWritableBy(p_Fd, p_St, S_IWOTH);
}

// The kept inventory opened for reading, without following a link at its
// name and without waiting on a pipe; -1 when it cannot be read (errno
// set) or is refused (p_Why says why, errno EACCES).
int openBase(const std::string& p_Path, std::string& p_Why) {
    const int fd = open(p_Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) p_Why = "is a symbolic link";
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    p_Why = baseProblem(fd, st);
    const int flags = p_Why.empty() ? fcntl(fd, F_GETFL) : -1;
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = p_Why.empty() ? errno : EACCES;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The kept inventory's document, read through what openBase judged. A
// refused file is named in a WARNING with why, and its failure falls back
// to a full inventory like any base that cannot be read.
ErrorT readBase(const FileNameC& p_File, XmlDocTypeHandlerI& p_Handler, XmlDocumentI** p_Document) {
    const Sys8C path(p_File.getPath());
    std::string why;
    errno = 0;
    const int fd = openBase(path.value(), why);
    if (fd < 0 && !why.empty()) {
        TrkLog(c_msgDeltaBaseRefused, c_txtDeltaBaseRefused, path.value(), why.c_str());
        ArgListC args;
        args << path.value() << ("it " + why).c_str();
        (void)Error(c_msgDeltaBaseUnread, c_txtDeltaBaseUnread, args);
        return errnoResult(EACCES);
    }
    long line = 0;
    long column = 0;
    const ErrorT err = fd < 0 ? errnoResult(errno != 0 ? errno : EIO)
                              : XmlBindDescriptor(fd, &p_Handler, 1, p_Document, &line, &column);
    if (fd >= 0) close(fd);
    if (err != 0) recordUnreadBase(p_File, err, line, column);
    return err;
}

}  // namespace

ErrorT TrkInventoryC::GenerateDiff(FileNameC& oldInventory, TrkInventoryC** delta) {
    TrkInventoryC* diff = new TrkInventoryC();
    diff->AddRef();
    diff->SetSystemId(m_SystemId);
    ErrorT err = setDeltaRoot(diff);
    TrkInventoryEntityC* sections[3] = {nullptr, nullptr, nullptr};  // Remove, Update, Add
    const char* const tags[3] = {"Remove", "Update", "Add"};
    for (int i = 0; i < 3 && err == 0; ++i) err = addSection(diff, tags[i], &sections[i]);

    TrkInventoryC* previous = nullptr;
    if (err == 0) {
        TrkInventoryDocTypeHandlerC handler;
        handler.DeferTables(true);
        XmlDocumentI* document = nullptr;
        err = readBase(oldInventory, handler, &document);
        if (err == 0) err = static_cast<TrkXmlDocumentI*>(document)->GetInventory(&previous);
        if (err == 0) previous->SettleTables();
    }

    // Each element goes into the flat table once; the moves are decided
    // first and made only when every lookup succeeded, so that a failure
    // leaves this document whole.
    std::vector<std::pair<TrkInventoryEntityC*, SectionE>> moves;
    constexpr size_t c_Digits = TrkFingerprintElemC::c_Digits;
    std::vector<char> deeps;
    if (err == 0) {
        m_InventoryHash.destroyAll();
        m_InventoryDiffHash.destroyAll();
        m_InventoryHash.reserve(size());
        // Both digests in document order, the walk of the memory: the deep
        // ones wait in deeps, found through each entry's tag.
        deeps.reserve(size() * c_Digits);
        uint32_t index = 0;
        for (ListElemI* e = Head(); e != nullptr; e = e->next(), ++index) {
            TrkInventoryEntityC* child = static_cast<TrkInventoryEntityC*>(e);
            char flat[c_Digits + 1];
            char deep[c_Digits + 1];
            child->fingerprints(flat, deep);
            deeps.insert(deeps.end(), deep, deep + c_Digits);
            TrkFingerprintElemC* entry = TrkFingerprintElemC::Make(flat, child, false, m_Blocks);
            entry->Tag() = index;
            m_InventoryHash.add(entry);
        }
    }
    if (err == 0) {
        TrkInventoryHashIteratorC groups(&m_InventoryHash, 0);
        for (TrkInventoryHashElemC* g = groups.current(); g != nullptr && err == 0;
             g = groups.next()) {
            const StringC key = g->GetKey();
            TrkInventoryHashElemC* before = previous->m_InventoryHash.get(key);
            const bool added = before == nullptr;
            bool modified = false;
            size_t members = 0;
            if (!added) {
                for (TrkInventoryHashElemC* c = g; c != nullptr; c = m_InventoryHash.next(c, key)) {
                    ++members;
                    const char* digits =
                        deeps.data() + static_cast<TrkFingerprintElemC*>(c)->Tag() * c_Digits;
                    const StringC deep(digits, c_Digits, StringC::CC_ASCII);
                    if (previous->m_InventoryDiffHash.get(deep) == nullptr) {
                        modified = true;
                        break;
                    }
                }
                size_t former = 0;
                while (before != nullptr) {
                    TrkInventoryHashElemC* following = previous->m_InventoryHash.next(before, key);
                    previous->m_InventoryHash.remove(before);
                    before->destroy();
                    ++former;
                    before = following;
                }
                if (!modified && members != former) modified = true;
            }
            if (err == 0 && (added || modified)) {
                for (TrkInventoryHashElemC* c = g; c != nullptr; c = m_InventoryHash.next(c, key)) {
                    moves.emplace_back(c->Entity(), added ? SECTION_ADD : SECTION_UPDATE);
                }
            }
        }
    }
    if (err == 0) {
        for (const auto& move : moves) {
            TrkInventoryEntityC* element = move.first;
            element->AddRef();
            UnlinkChild(element);
            const ErrorT moved = sections[move.second == SECTION_ADD ? 2 : 1]->AddEntity(element, nullptr);
            element->Release();
            if (moved != 0 && err == 0) err = moved;
        }
    }
    if (err == 0) {
        TrkInventoryHashIteratorC rest(&previous->m_InventoryHash, 0);
        for (TrkInventoryHashElemC* r = rest.current(); r != nullptr && err == 0; r = rest.next()) {
            err = sections[0]->AddEntity(r->Entity(), nullptr);
        }
    }
    if (err == 0 && delta != nullptr) {
        diff->AddRef();
        *delta = diff;
    }
    for (TrkInventoryEntityC* section : sections) {
        if (section != nullptr) section->Release();
    }
    if (previous != nullptr) previous->Release();
    diff->Release();
    return err;
}
