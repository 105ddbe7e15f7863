/*
 * Keeps a small text file in an upload folder that numbers the waiting copies in the order they
 * were made. Reading goes through readOwn, which accepts only a plain file of the running user's,
 * and parse, which turns its lines into a map by copy name. Changes read the whole file, let
 * standingLines rebuild the text from the copies still present, and replace the file through
 * writeOrder. The map is sorted by name, so the order of the copies lies in m_seq alone.
 */
#include "uploader/upllib/UplCopyOrder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/CmnTempName.h"
#include "common/file/ReplacingWriterC.h"

namespace {

const char c_name[] = ".copy-order";
// Tested before each read, not after, so the text can pass this cap by up to 65535 bytes, one
// buffer less one.
constexpr size_t c_readMax = 1 << 20;

// These words are what parseLine accepts; a line with another word is skipped on reading, so both
// must change together.
const char* kindText(UplCopyKindE p_Kind) { return p_Kind == UplCopyKindE::c_Full ? "Full" : "Delta"; }

// The start of the names of the order file's temporaries: "." NAME ".",
// then a random number (ReplacingWriterC.h).
std::string tempPrefix() { return "." + CmnTempPrefix(c_name) + "."; }

bool isDigits(const std::string& p_Text) {
    return !p_Text.empty() && p_Text.find_first_not_of("0123456789") == std::string::npos;
}

// A text with no tab and no line end: what a line's field may hold.
bool isField(const std::string& p_Text) { return p_Text.find_first_of("\t\r\n") == std::string::npos; }

// The text of the order file, "" when there is none or it is not ours.
std::string readOwn(int p_Folder, struct stat& p_Info, bool& p_Exists) {
    // Turns true only once the file has passed the checks below. p_Info may be unset, or describe
    // a foreign file, while this is false, so callers use it only when it is true.
    p_Exists = false;
    // O_NOFOLLOW refuses a symbolic link under this name, and O_NONBLOCK keeps the open from
    // waiting on a FIFO. The checks then use fstat on the descriptor, so they judge the very file
    // that is read.
    const int fd = ::openat(p_Folder, c_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string text;
    if (::fstat(fd, &p_Info) == 0 && S_ISREG(p_Info.st_mode) && p_Info.st_uid == ::geteuid() &&
        p_Info.st_nlink == 1) {
        p_Exists = true;
        char buf[65536];
        ssize_t got = 0;
        while (text.size() < c_readMax && (got = ::read(fd, buf, sizeof buf)) > 0) {
            text.append(buf, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

// One line "SEQ\tKIND\tCHAIN\tNAME" into p_Name and p_Entry.
bool parseLine(const std::string& p_Line, std::string& p_Name, UplCopyEntryT& p_Entry) {
    // A missing tab carries npos through to c, so testing c covers all three. With "12", "Full",
    // "A" and "x.zip" joined by tabs, a is 2, b is 7 and c is 9: the kind is the 4 characters from
    // 3, the name starts at 10.
    const size_t a = p_Line.find('\t');
    const size_t b = a == std::string::npos ? a : p_Line.find('\t', a + 1);
    const size_t c = b == std::string::npos ? b : p_Line.find('\t', b + 1);
    // At most 19 digits: any such number fits.
    if (c == std::string::npos || a > 19 || !isDigits(p_Line.substr(0, a))) return false;
    const uint64_t seq = std::stoull(p_Line.substr(0, a));
    const std::string kind = p_Line.substr(a + 1, b - a - 1);
    if (kind != "Full" && kind != "Delta") return false;
    p_Entry.m_seq = seq;
    p_Entry.m_kind = kind == "Full" ? UplCopyKindE::c_Full : UplCopyKindE::c_Delta;
    p_Entry.m_chain = p_Line.substr(b + 1, c - b - 1);
    p_Name = p_Line.substr(c + 1);
    return !p_Name.empty();
}

std::map<std::string, UplCopyEntryT> parse(const std::string& p_Text) {
    std::map<std::string, UplCopyEntryT> entries;
    size_t from = 0;
    while (from < p_Text.size()) {
        size_t end = p_Text.find('\n', from);
        // A line cut short (the file read up to its cap) counts for nothing.
        if (end == std::string::npos) break;
        std::string name;
        UplCopyEntryT entry;
        // A malformed line is passed over and the next one still read. When a name occurs twice,
        // the later line wins.
        if (parseLine(p_Text.substr(from, end - from), name, entry)) entries[name] = entry;
        from = end + 1;
    }
    return entries;
}

}  // namespace

const char* UplCopyOrderName() { return c_name; }

// Two forms of temporary count besides the name itself. The prefix is compared only after
// CmnIsNumberedTempName has accepted the name.
bool UplIsCopyOrderFile(const std::string& p_Name) {
    std::string prefix;
    return p_Name == c_name || CmnIsTempNameOf(p_Name, c_name) ||
           (CmnIsNumberedTempName(p_Name, &prefix) && prefix == CmnTempPrefix(c_name));
}

std::map<std::string, UplCopyEntryT> UplReadCopyOrder(int p_Folder) {
    struct stat info;
    bool exists = false;
    return parse(readOwn(p_Folder, info, exists));
}

namespace {

// The lines of p_Entries whose copies still stand in p_Folder, p_Skip left
// out; the newest number among all in p_Newest, whether any went in
// p_Dropped.
std::string standingLines(int p_Folder, const std::map<std::string, UplCopyEntryT>& p_Entries,
                          const std::string& p_Skip, uint64_t& p_Newest, bool& p_Dropped) {
    std::string text;
    for (const auto& entry : p_Entries) {
        // Taken before the line may be dropped, so a vanished copy's number still counts: with 4,
        // 5 and a missing 7, the newest is 7 and the next copy gets 8.
        if (entry.second.m_seq > p_Newest) p_Newest = entry.second.m_seq;
        struct stat st;
        // A symbolic link is looked at itself, so one with no target still stands as an entry.
        if (entry.first == p_Skip || ::fstatat(p_Folder, entry.first.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            p_Dropped = true;
            continue;
        }
        text += std::to_string(entry.second.m_seq) + "\t" + kindText(entry.second.m_kind) + "\t" +
                entry.second.m_chain + "\t" + entry.first + "\n";
    }
    return text;
}

bool writeOrder(int p_Folder, const std::string& p_Text, const struct stat* p_Before) {
    ReplacingWriterC writer(p_Folder, c_name, p_Before, tempPrefix(), "");
    writer.setMode(0600);
    return writer.write(p_Text) && writer.commit();
}

}  // namespace

// Tabs and line ends are refused first, as they would split the line into wrong fields. Recording
// a name again drops its old line through p_Skip and gives it the highest number; in an empty
// folder the first number is 1.
bool UplRecordCopy(int p_Folder, const std::string& p_Name, UplCopyKindE p_Kind, const std::string& p_Chain) {
    if (!isField(p_Name) || !isField(p_Chain) || p_Name.empty()) {
        errno = EINVAL;
        return false;
    }
    struct stat info;
    bool exists = false;
    const std::map<std::string, UplCopyEntryT> entries = parse(readOwn(p_Folder, info, exists));
    uint64_t newest = 0;
    bool dropped = false;
    std::string text = standingLines(p_Folder, entries, p_Name, newest, dropped);
    text += std::to_string(newest + 1) + "\t" + kindText(p_Kind) + "\t" + p_Chain + "\t" + p_Name + "\n";
    return writeOrder(p_Folder, text, exists ? &info : nullptr);
}

bool UplPruneCopyOrder(int p_Folder) {
    struct stat info;
    bool exists = false;
    const std::map<std::string, UplCopyEntryT> entries = parse(readOwn(p_Folder, info, exists));
    uint64_t newest = 0;
    bool dropped = false;
    // The empty p_Skip matches no entry, since parseLine refuses empty names. If every copy is
    // gone, the text is empty and the file is emptied rather than removed, so numbering starts at
    // 1 again.
    const std::string text = standingLines(p_Folder, entries, std::string(), newest, dropped);
    return !exists || !dropped || writeOrder(p_Folder, text, &info);
}
