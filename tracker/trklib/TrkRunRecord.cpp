#include "tracker/trklib/TrkRunRecord.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/CmnTempName.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/file/FileFailure.h"
#include "common/file/PathTrustWalk.h"
#include "common/file/RemoveLeftovers.h"
#include "common/file/ReplacingWriterC.h"
#include "common/string/api/ArgListC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

const char c_header[] = "sxtrack run record 1";
const char c_recordName[] = "tracker.run";
const char c_end[] = "End";
const size_t c_maxRecord = 1024 * 1024;
const size_t c_markDigits = 9;
// The digits of the data folder's tag that begin a mark.
const size_t c_tagDigits = 6;

std::string escaped(const std::string& p_Value) {
    std::string out;
    for (const char c : p_Value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool unescaped(const std::string& p_Text, std::string& p_Value) {
    p_Value.clear();
    for (size_t i = 0; i < p_Text.size(); ++i) {
        if (p_Text[i] != '%') {
            p_Value += p_Text[i];
            continue;
        }
        if (i + 2 >= p_Text.size()) return false;
        const int high = CmnHexValue(p_Text[i + 1]);
        const int low = CmnHexValue(p_Text[i + 2]);
        if (high < 0 || low < 0) return false;
        p_Value += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void line(std::string& p_Text, const char* p_Name, const std::string& p_Value) {
    p_Text += p_Name;
    p_Text += '=';
    p_Text += escaped(p_Value);
    p_Text += '\n';
}

// A device and inode as "DEVICE:INODE".
std::string idText(const TrkFileIdT& p_Id) {
    return std::to_string(static_cast<unsigned long long>(p_Id.m_Device)) + ":" +
           std::to_string(static_cast<unsigned long long>(p_Id.m_Inode));
}

bool parseNumber(const std::string& p_Text, unsigned long long& p_Value) {
    if (p_Text.size() > 20 || !TrkIsDigitRun(p_Text)) return false;
    p_Value = 0;
    for (const char c : p_Text) p_Value = p_Value * 10 + static_cast<unsigned>(c - '0');
    return true;
}

bool parseId(const std::string& p_Text, TrkFileIdT& p_Id) {
    const size_t colon = p_Text.find(':');
    unsigned long long device = 0, inode = 0;
    if (colon == std::string::npos || !parseNumber(p_Text.substr(0, colon), device) ||
        !parseNumber(p_Text.substr(colon + 1), inode)) {
        return false;
    }
    p_Id.m_Known = true;
    p_Id.m_Device = static_cast<dev_t>(device);
    p_Id.m_Inode = static_cast<ino_t>(inode);
    return true;
}

void idLine(std::string& p_Text, const char* p_Name, const TrkFileIdT& p_Id) {
    if (p_Id.m_Known) line(p_Text, p_Name, idText(p_Id));
}

// A mark of c_markDigits decimal digits, drawn at random.
std::string newMark() {
    unsigned long long value = 0;
    ssize_t n;
    do {
        n = getrandom(&value, sizeof value, 0);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof value)) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<unsigned long long>(now.tv_nsec) << 20) ^
                static_cast<unsigned long long>(now.tv_sec) ^
                (static_cast<unsigned long long>(getpid()) << 40);
    }
    std::string mark;
    for (size_t i = 0; i < c_markDigits; ++i, value /= 10)
        mark += static_cast<char>('0' + value % 10);
    return mark;
}

// Which records hold a field.
enum class HeldE {
    c_Always,
    c_Settings,  // one that names its settings file (not an earlier version's)
    c_Commit,    // one with a commit
    c_Pending,   // one whose commit names what takes the kept inventory's place
    c_From,      // one whose commit names the Generation it advances from
};

bool holds(const TrkRunRecordT& p_Record, HeldE p_Held) {
    switch (p_Held) {
        case HeldE::c_Always: return true;
        case HeldE::c_Settings: return p_Record.m_HasSettings;
        case HeldE::c_Commit: return p_Record.m_HasCommit;
        case HeldE::c_Pending: return p_Record.m_HasCommit && !p_Record.m_Commit.m_Pending.empty();
        case HeldE::c_From: return p_Record.m_HasCommit && p_Record.m_Commit.m_HasFrom;
    }
    return false;
}

typedef TrkRunRecordT RecordT;

// A field of the record, a "Name=value" line: a text, a device and inode,
// or a list with a line for each entry (exactly one of m_Text, m_Id and
// m_List is set). An optional text and every id are written only when
// they hold something; reading the field sets m_Present, where one is named.
struct FieldT {
    const char* m_Name;
    HeldE m_Held;
    bool m_Optional;
    std::string* (*m_Text)(RecordT&);
    TrkFileIdT* (*m_Id)(RecordT&);
    std::vector<std::string>* (*m_List)(RecordT&);
    bool* (*m_Present)(RecordT&);
};

FieldT text(const char* p_Name, HeldE p_Held, bool p_Optional, std::string* (*p_At)(RecordT&)) {
    return {p_Name, p_Held, p_Optional, p_At, nullptr, nullptr, nullptr};
}

FieldT id(const char* p_Name, HeldE p_Held, TrkFileIdT* (*p_At)(RecordT&)) {
    return {p_Name, p_Held, true, nullptr, p_At, nullptr, nullptr};
}

FieldT list(const char* p_Name, HeldE p_Held, std::vector<std::string>* (*p_At)(RecordT&)) {
    return {p_Name, p_Held, false, nullptr, nullptr, p_At, nullptr};
}

// The record's fields in the order a record is written.
const FieldT c_fields[] = {
    text("Mark", HeldE::c_Always, false, [](RecordT& r) { return &r.m_Mark; }),
    {"Settings", HeldE::c_Settings, false, [](RecordT& r) { return &r.m_Settings; }, nullptr,
     nullptr, [](RecordT& r) { return &r.m_HasSettings; }},
    id("SettingsId", HeldE::c_Settings, [](RecordT& r) { return &r.m_SettingsId; }),
    list("Folder", HeldE::c_Always, [](RecordT& r) { return &r.m_Folders; }),
    text("Before", HeldE::c_Commit, false, [](RecordT& r) { return &r.m_Commit.m_Before; }),
    id("BeforeId", HeldE::c_Commit, [](RecordT& r) { return &r.m_Commit.m_BeforeId; }),
    text("Copy", HeldE::c_Commit, false, [](RecordT& r) { return &r.m_Commit.m_Copy; }),
    text("Pending", HeldE::c_Commit, true, [](RecordT& r) { return &r.m_Commit.m_Pending; }),
    id("PendingId", HeldE::c_Pending, [](RecordT& r) { return &r.m_Commit.m_PendingId; }),
    text("Kept", HeldE::c_Commit, false, [](RecordT& r) { return &r.m_Commit.m_Kept; }),
    text("Type", HeldE::c_Commit, true, [](RecordT& r) { return &r.m_Commit.m_Type; }),
    text("Generation", HeldE::c_Commit, false,
         [](RecordT& r) { return &r.m_Commit.m_Generation; }),
    {"From", HeldE::c_From, false, [](RecordT& r) { return &r.m_Commit.m_From; }, nullptr,
     nullptr, [](RecordT& r) { return &r.m_Commit.m_HasFrom; }},
    list("Superseded", HeldE::c_Commit, [](RecordT& r) { return &r.m_Commit.m_Superseded; }),
};

void writeField(std::string& p_Text, const FieldT& p_Field, RecordT& p_Record) {
    if (p_Field.m_List != nullptr) {
        for (const std::string& value : *p_Field.m_List(p_Record)) line(p_Text, p_Field.m_Name, value);
    } else if (p_Field.m_Id != nullptr) {
        idLine(p_Text, p_Field.m_Name, *p_Field.m_Id(p_Record));
    } else {
        const std::string& value = *p_Field.m_Text(p_Record);
        if (!p_Field.m_Optional || !value.empty()) line(p_Text, p_Field.m_Name, value);
    }
}

const FieldT* fieldNamed(const std::string& p_Name) {
    for (const FieldT& field : c_fields) {
        if (p_Name == field.m_Name) return &field;
    }
    return nullptr;
}

// Reads the line p_Line into p_Record: false, with why in p_Why, when it
// is no line of a field or its id no device and inode.
bool readField(const std::string& p_Line, RecordT& p_Record, std::string& p_Why) {
    const size_t equals = p_Line.find('=');
    std::string value;
    if (equals == std::string::npos || !unescaped(p_Line.substr(equals + 1), value)) {
        p_Why = "a line is no Name=value line";
        return false;
    }
    const std::string name = p_Line.substr(0, equals);
    const FieldT* field = fieldNamed(name);
    if (field == nullptr) {
        p_Why = "it names '" + name + "', which a run record does not hold";
        return false;
    }
    if (field->m_Present != nullptr) *field->m_Present(p_Record) = true;
    if (field->m_List != nullptr) {
        field->m_List(p_Record)->push_back(value);
    } else if (field->m_Text != nullptr) {
        *field->m_Text(p_Record) = value;
    } else if (!parseId(value, *field->m_Id(p_Record))) {
        p_Why = "its " + name + " is no device and inode";
        return false;
    }
    return true;
}

// The header line, the fields' lines and the end line of p_Text, the
// last line of the text, into p_Record.
bool readLines(const std::string& p_Text, RecordT& p_Record, std::string& p_Why) {
    size_t at = 0;
    bool first = true;
    bool ended = false;
    while (at < p_Text.size() && !ended) {
        const size_t end = p_Text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string text = p_Text.substr(at, end - at);
        at = end + 1;
        if (first && text != c_header) {
            p_Why = "it does not begin with \"" + std::string(c_header) + "\"";
            return false;
        }
        if (first) {
            first = false;
        } else if (text == c_end) {
            ended = true;
        } else if (!readField(text, p_Record, p_Why)) {
            return false;
        }
    }
    if (first || !ended || at != p_Text.size()) {
        p_Why = "it is not whole";
        return false;
    }
    return true;
}

// The text of the record open at p_Fd, which must be a regular file of
// this user with one name, no larger than a record can be.
FileFailureT readText(int p_Fd, std::string& p_Text) {
    struct stat st;
    if (fstat(p_Fd, &st) != 0) return FileFailureOf(errno);
    if (!IsOwnPlainFile(st)) return {"it is not a regular file of this user with one name", EPERM};
    if (static_cast<size_t>(st.st_size) > c_maxRecord) {
        return {"it is larger than a run record can be", EINVAL};
    }
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(p_Fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileFailureOf(errno);
        if (got == 0 || p_Text.size() > c_maxRecord) return FileFailureT();
        p_Text.append(chunk, static_cast<size_t>(got));
    }
}

// The data folder as the folder rule walks it, with the record's name there.
PathTrustFileWalkT folderOf(const std::string& p_Path) {
    return PathTrustWalkToFile(p_Path, S_IWOTH, false);
}

// Makes p_Path, empty and private, where nothing lies yet: the record's
// temporaries then name a file that is the run's already. 0, EEXIST when
// something lies there, else the errno (the write then says it).
int claim(const std::string& p_Path) {
    const PathTrustFileWalkT walked = folderOf(p_Path);
    if (walked.m_Folder < 0) return walked.m_Errno != 0 ? walked.m_Errno : EACCES;
    const int fd = openat(walked.m_Folder, walked.m_Name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const int error = fd >= 0 ? 0 : errno;
    if (fd >= 0) close(fd);
    close(walked.m_Folder);
    return error;
}

}  // namespace

bool TrkIsDigitRun(const std::string& p_Text) {
    if (p_Text.empty()) return false;
    for (const char c : p_Text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string TrkRunRecordPath(const std::string& p_DataFolder) {
    return p_DataFolder + "/" + c_recordName;
}

std::string TrkRunRecordName(const std::string& p_Mark) {
    return std::string(c_recordName) + "." + p_Mark;
}

bool TrkIsRunRecordName(const std::string& p_Entry, std::string& p_Mark) {
    const size_t head = sizeof c_recordName - 1;
    if (p_Entry.compare(0, head, c_recordName) != 0) return false;
    if (p_Entry.size() == head) {
        p_Mark.clear();
        return true;
    }
    p_Mark = p_Entry.substr(head + 1);
    return p_Entry[head] == '.' && TrkIsDigitRun(p_Mark);
}

bool TrkIsRunRecordTemporary(const std::string& p_Entry, std::string& p_Mark) {
    // "tracker.run.NUMBER.tmp" for an earlier version's record,
    // "tracker.run.MARK.NUMBER.tmp" for a record of a run marked MARK.
    const std::string suffix = ".tmp";
    const size_t head = sizeof c_recordName;
    if (p_Entry.size() <= head + suffix.size() || p_Entry.compare(0, head - 1, c_recordName) != 0 ||
        p_Entry[head - 1] != '.' ||
        p_Entry.compare(p_Entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string middle = p_Entry.substr(head, p_Entry.size() - head - suffix.size());
    const size_t dot = middle.find('.');
    if (dot == std::string::npos) {
        p_Mark.clear();
        return TrkIsDigitRun(middle);
    }
    p_Mark = middle.substr(0, dot);
    return TrkIsDigitRun(p_Mark) && TrkIsDigitRun(middle.substr(dot + 1));
}

std::string TrkSettingsFilePath(const std::string& p_Path) {
    // The file itself, a link at its name included, when it is there.
    if (char* whole = realpath(p_Path.c_str(), nullptr)) {
        const std::string resolved = whole;
        free(whole);
        return resolved;
    }
    const size_t slash = p_Path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : p_Path.substr(0, slash));
    const std::string name = slash == std::string::npos ? p_Path : p_Path.substr(slash + 1);
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr || name.empty() || name == "." || name == "..") {
        free(real);
        return p_Path;
    }
    std::string resolved = real;
    free(real);
    return (resolved == "/" ? resolved : resolved + "/") + name;
}

bool TrkIsOwnRecord(const TrkRunRecordT& p_Record, const std::string& p_Settings) {
    return TrkSettingsFilePath(p_Record.m_Settings) == TrkSettingsFilePath(p_Settings);
}

std::vector<std::string*> TrkCommitPaths(TrkCommitT& p_Commit) {
    std::vector<std::string*> paths;
    for (std::string* path :
         {&p_Commit.m_Before, &p_Commit.m_Copy, &p_Commit.m_Kept, &p_Commit.m_Pending}) {
        if (!path->empty()) paths.push_back(path);
    }
    for (std::string& copy : p_Commit.m_Superseded) paths.push_back(&copy);
    return paths;
}

std::vector<const std::string*> TrkCommitPaths(const TrkCommitT& p_Commit) {
    const std::vector<std::string*> paths = TrkCommitPaths(const_cast<TrkCommitT&>(p_Commit));
    return std::vector<const std::string*>(paths.begin(), paths.end());
}

std::string TrkRunRecordText(const TrkRunRecordT& p_Record) {
    // The table reaches a field through a record it may change: a copy.
    TrkRunRecordT record = p_Record;
    std::string text = std::string(c_header) + "\n";
    for (const FieldT& field : c_fields) {
        if (holds(record, field.m_Held)) writeField(text, field, record);
    }
    return text + c_end + "\n";
}

bool TrkParseRunRecord(const std::string& p_Text, TrkRunRecordT& p_Record, std::string& p_Why) {
    p_Record = TrkRunRecordT();
    if (!readLines(p_Text, p_Record, p_Why)) return false;
    if (!TrkIsDigitRun(p_Record.m_Mark)) {
        p_Why = "its mark is no number";
        return false;
    }
    const TrkCommitT& commit = p_Record.m_Commit;
    p_Record.m_HasCommit = !commit.m_Copy.empty();
    if (p_Record.m_HasCommit && (commit.m_Before.empty() || commit.m_Kept.empty())) {
        p_Why = "its commit does not name the copy's temporary and the kept inventory";
        return false;
    }
    for (const std::string* path : TrkCommitPaths(commit)) {
        if ((*path)[0] != '/') {
            p_Why = "it names a path that is not absolute";
            return false;
        }
    }
    return true;
}

std::string TrkDataFolderTag(const std::string& p_DataFolder) {
    struct stat st;
    if (stat(p_DataFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    // FNV-1a over the folder's path as the kernel resolves it: a name, which
    // a restore, a snapshot or a copy to another disk at the same path
    // keeps, as no device or inode number is kept.
    char* real = realpath(p_DataFolder.c_str(), nullptr);
    const std::string path = real != nullptr ? real : p_DataFolder;
    free(real);
    unsigned long long hash = 1469598103934665603ULL;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    std::string tag;
    for (size_t i = 0; i < c_tagDigits; ++i, hash /= 10) tag += static_cast<char>('0' + hash % 10);
    return tag;
}

bool TrkIsTaggedTemporary(const std::string& p_Entry, const std::string& p_Tag, std::string& p_Mark) {
    if (p_Tag.size() != c_tagDigits) return false;
    const std::string head = "tqm" + p_Tag;
    std::string prefix;
    const std::string& name = CmnIsTempName(p_Entry, &prefix) ? prefix : p_Entry;
    const size_t markEnd = 3 + c_tagDigits + c_markDigits;
    if (name.size() <= markEnd || name.compare(0, head.size(), head) != 0) return false;
    if (!TrkIsDigitRun(name.substr(head.size(), markEnd + 1 - head.size()))) return false;
    p_Mark = name.substr(3, c_tagDigits + c_markDigits);
    return true;
}

bool TrkIsMarkedTemporary(const std::string& p_Entry, const std::string& p_Mark) {
    if (p_Mark.empty()) return false;
    const std::string head = "tqm" + p_Mark;
    std::string prefix;
    const std::string& name = CmnIsTempName(p_Entry, &prefix) ? prefix : p_Entry;
    return name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
           name[head.size()] >= '0' && name[head.size()] <= '9';
}

TrkRunRecordC& TrkRunRecordC::Instance() {
    static TrkRunRecordC s_record;
    return s_record;
}

bool TrkRunRecordC::move(TrkRunStageE p_From, TrkRunStageE p_To) {
    if (!IsOpen()) return false;
    (void)CMN_ASSERT_MSG(m_Stage == p_From, "the run record's calls come in their order");
    m_Stage = p_To;
    return true;
}

void TrkRunRecordC::Open(const std::string& p_DataFolder, const std::string& p_SettingsFile,
                         const std::string& p_GenerationFrom) {
    (void)CMN_ASSERT_MSG(m_Stage == TrkRunStageE::c_Closed, "a run record is opened once");
    m_Folder = p_DataFolder;
    m_GenerationFrom = p_GenerationFrom;
    m_Stage = TrkRunStageE::c_Open;
    m_Record = TrkRunRecordT();
    m_Record.m_HasSettings = true;
    m_Record.m_Settings = TrkSettingsFilePath(p_SettingsFile);
    drawMark();
}

void TrkRunRecordC::drawMark() {
    // A mark another record (or any entry) has would mix two runs' files.
    // It begins with the data folder's tag, by which the next run knows
    // this run's temporaries also when no record names them.
    const std::string tag = TrkDataFolderTag(m_Folder);
    struct stat st;
    do {
        m_Record.m_Mark = tag + newMark();
        m_Path = m_Folder + "/" + TrkRunRecordName(m_Record.m_Mark);
    } while (lstat(m_Path.c_str(), &st) == 0);
}

int TrkRunRecordC::write() { return Write(m_Path, m_Record, &m_InPlace).m_Errno; }

// The system's reason, and the step that failed when the record took its
// name all the same: it counts as written, and goes at the run's end.
std::string TrkRunRecordC::unwrittenWhy(int p_Error) const {
    const std::string why = std::strerror(p_Error);
    if (!m_InPlace) return why;
    return why + " (at the sync of the data folder after its rename: the record is in place, and goes when "
                 "the run ends)";
}

ErrorT TrkRunRecordC::unwritten(int p_Error) const {
    if (p_Error == 0) return 0;
    ArgListC args;
    const std::string why = unwrittenWhy(p_Error);
    args << m_Path.c_str() << why.c_str();
    return Error(c_msgRunRecordUnwritten, c_txtRunRecordUnwritten, args);
}

void TrkRunRecordC::Begin(const std::vector<std::string>& p_Folders) {
    // A second copy of the run begins in the record Again() began again.
    if (m_Again) {
        m_Again = false;
        return;
    }
    if (!move(TrkRunStageE::c_Open, TrkRunStageE::c_Begun)) return;
    for (const std::string& folder : p_Folders) {
        if (!folder.empty() && folder[0] == '/') m_Record.m_Folders.push_back(folder);
    }
    // The record's temporary, which anyone may see in a sticky data folder,
    // gives its name away: the name is taken first, by an empty file, and
    // a mark whose name something took since Open (nothing has shown the
    // mark yet) is drawn again.
    int error = 0;
    while ((error = claim(m_Path)) == EEXIST) drawMark();
    // Without it a kill would leave the temporaries for good, but nothing
    // is committed yet: the run goes on (a full disk fails its next write).
    // A name that could not be taken is said, and the record is written
    // first with the commit.
    if (error == 0) error = write();
    if (error != 0) {
        TrkLog(c_msgRunRecordUnwritten, c_txtRunRecordUnwritten, m_Path.c_str(),
               unwrittenWhy(error).c_str());
    }
}

ErrorT TrkRunRecordC::Commit(const TrkCommitT& p_Commit) {
    if (!move(TrkRunStageE::c_Begun, TrkRunStageE::c_Committing)) return 0;
    m_Record.m_HasCommit = true;
    m_Record.m_Commit = p_Commit;
    m_Record.m_Commit.m_HasFrom = true;
    m_Record.m_Commit.m_From = m_GenerationFrom;
    return unwritten(write());
}

void TrkRunRecordC::Named() { (void)move(TrkRunStageE::c_Committing, TrkRunStageE::c_Named); }

ErrorT TrkRunRecordC::Committed() {
    if (!move(TrkRunStageE::c_Named, TrkRunStageE::c_Committed)) return 0;
    m_Record.m_HasCommit = false;
    m_Record.m_Commit = TrkCommitT();
    return unwritten(write());
}

bool TrkRunRecordC::Again(const std::string& p_GenerationFrom) {
    if (!IsOpen() || m_Stage != TrkRunStageE::c_Committed) return false;
    m_Stage = TrkRunStageE::c_Begun;
    m_Again = true;
    m_GenerationFrom = p_GenerationFrom;
    return true;
}

void TrkRunRecordC::End() {
    if (!IsOpen()) return;
    // A record is written from Begin on; one whose write failed left
    // nothing at its name but the empty file that took the name.
    if (m_Stage == TrkRunStageE::c_Named) {
        TrkLog(c_msgRunRecordLeft, c_txtRunRecordLeft, m_Path.c_str(), m_Record.m_Commit.m_Copy.c_str());
    } else if (m_Stage != TrkRunStageE::c_Open && m_Stage != TrkRunStageE::c_Ended) {
        (void)Remove(m_Path);
    }
    m_Stage = TrkRunStageE::c_Ended;
}

FileFailureT TrkRunRecordC::Read(const std::string& p_Path, TrkRunRecordT& p_Record) {
    const PathTrustFileWalkT walked = folderOf(p_Path);
    if (walked.m_Folder < 0) return FileFailureOf(walked.m_Errno != 0 ? walked.m_Errno : EACCES);
    FileFailureT read = ReadAt(walked.m_Folder, walked.m_Name, p_Record);
    close(walked.m_Folder);
    return read;
}

FileFailureT TrkRunRecordC::ReadAt(int p_Folder, const std::string& p_Name,
                                   TrkRunRecordT& p_Record) {
    const int fd = openat(p_Folder, p_Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        // A link at the name is no record of this run's.
        if (error == ELOOP && fstatat(p_Folder, p_Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return {"it is a symbolic link, not a regular file of this user with one name", EPERM};
        }
        return FileFailureOf(error);
    }
    std::string text;
    const FileFailureT read = readText(fd, text);
    close(fd);
    if (read.Failed()) return read;
    // Only its name was taken (the run was killed at once, or its first
    // write failed): the record of that run, naming nothing.
    p_Record = TrkRunRecordT();
    if (text.empty() && TrkIsRunRecordName(p_Name, p_Record.m_Mark) && !p_Record.m_Mark.empty()) {
        return FileFailureT();
    }
    FileFailureT parsed;
    if (!TrkParseRunRecord(text, p_Record, parsed.m_Problem)) parsed.m_Errno = EINVAL;
    return parsed;
}

FileFailureT TrkRunRecordC::Write(const std::string& p_Path, const TrkRunRecordT& p_Record,
                                 bool* p_InPlace) {
    if (p_InPlace != nullptr) *p_InPlace = false;
    const PathTrustFileWalkT walked = folderOf(p_Path);
    if (walked.m_Folder < 0) return FileFailureOf(walked.m_Errno != 0 ? walked.m_Errno : EACCES);
    // The record stays private to the running user whatever lies at its name.
    struct stat own = {};
    own.st_mode = S_IFREG | 0600;
    own.st_uid = geteuid();
    own.st_gid = getegid();
    int error = 0;
    {
        ReplacingWriterC writer(walked.m_Folder, walked.m_Name, &own, walked.m_Name + ".", ".tmp");
        errno = 0;
        if (!writer.write(TrkRunRecordText(p_Record)) || !writer.commit()) {
            error = errno != 0 ? errno : EIO;
            if (p_InPlace != nullptr) *p_InPlace = writer.placed();
        }
    }
    close(walked.m_Folder);
    return FileFailureOf(error);
}

FileFailureT TrkRunRecordC::Remove(const std::string& p_Path) {
    const PathTrustFileWalkT walked = folderOf(p_Path);
    if (walked.m_Folder < 0) return FileFailureOf(walked.m_Errno != 0 ? walked.m_Errno : EACCES);
    int error = unlinkat(walked.m_Folder, walked.m_Name.c_str(), 0) == 0 ? 0 : errno;
    if (error == 0) error = ReplaceFileSyncFolder(walked.m_Folder);
    close(walked.m_Folder);
    return FileFailureOf(error);
}
