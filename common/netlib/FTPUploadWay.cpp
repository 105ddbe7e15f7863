#include "common/netlib/FTPUploadWay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "common/file/OwnMarkFile.h"
#include "common/file/ReplacingWriterC.h"
#include "common/netlib/NetWarning.h"

namespace {

// A line longer than this is no location of ours.
constexpr size_t c_lineMax = 4096;
constexpr size_t c_fileMax = 1024 * 1024;
const char c_header[] = "# FTP upload ways 2";

struct WayT {
    // Final: final names only; Temporary: the temporary worked in this run;
    // Unknown: not known, or one refusal met (m_onceCode).
    FtpUploadWayT m_way = FtpWayUnknown;
    bool m_fromFile = false;  // read from the file, not yet asked for in this run
    bool m_always = false;    // final, set by hand: never tried again
    unsigned m_runsLeft = 0;  // final: runs before the temporary is tried again
    long m_onceCode = 0;      // the reply code of the one refusal met
    bool m_onceEarlier = false;  // ... met in an earlier run
    bool m_retrying = false;  // a final folder whose temporary this run tries again
};

std::mutex s_lock;

std::map<std::string, WayT>& ways() {
    static std::map<std::string, WayT>* s_ways = new std::map<std::string, WayT>;
    return *s_ways;
}

std::string& wayFile() {
    static std::string* s_file = new std::string;
    return *s_file;
}

// The file's text when it is the run's own (OwnMarkFile.h); another user's
// entry or a link at its name is left as it is, unread and unwritten, and
// said: false then.
bool readOwnFile(const std::string& p_File, std::string& p_Text) {
    const OwnMarkReadT read = OwnMarkRead(AT_FDCWD, p_File, c_fileMax);
    p_Text = read.m_Text;
    if (read.m_Refusal.empty()) return true;
    NetWarning("The list of FTP folders that take copies only under their final names, '" + p_File +
               "', is not read: it is " + read.m_Refusal +
               ", not a file of this agent's; it is left where it is, and this run finds those folders' way again");
    return false;
}

// What the file holds of one folder, or "" for nothing.
std::string lineOf(const std::string& p_Key, const WayT& p_Way) {
    if (p_Way.m_way == FtpWayFinal) {
        return "final " + (p_Way.m_always ? std::string("always") : std::to_string(p_Way.m_runsLeft)) +
               " " + p_Key + "\n";
    }
    // A run killed while it tries the temporary again leaves that to the next.
    if (p_Way.m_retrying) return "final 0 " + p_Key + "\n";
    if (p_Way.m_onceCode != 0) return "once " + std::to_string(p_Way.m_onceCode) + " " + p_Key + "\n";
    return std::string();
}

// Every folder kept, one a line, in place of the file's text.
void writeFile() {
    if (wayFile().empty()) return;
    std::string text = std::string(c_header) + "\n";
    for (const auto& entry : ways()) text += lineOf(entry.first, entry.second);
    ReplacingWriterC writer(FileNameC(StringC(wayFile().c_str(), StringC::CC_SYS8)),
                            StringC(".ftp-ways-", StringC::CC_ASCII), StringC(".tmp", StringC::CC_ASCII));
    if (!writer.write(text) || !writer.commit()) {
        NetWarning("The list of FTP folders that take copies only under their final names, '" +
                   wayFile() + "', could not be written: the next run finds their way again");
    }
}

// "final RUNS KEY" or "once CODE KEY"; false for any other line.
bool parseLine(const std::string& p_Line, std::string& p_Key, WayT& p_Way) {
    const size_t kind = p_Line.find(' ');
    const size_t number = kind == std::string::npos ? kind : p_Line.find(' ', kind + 1);
    if (number == std::string::npos || number + 1 >= p_Line.size()) return false;
    const std::string what = p_Line.substr(0, kind);
    const std::string count = p_Line.substr(kind + 1, number - kind - 1);
    p_Key = p_Line.substr(number + 1);
    p_Way = WayT();
    p_Way.m_fromFile = true;
    char* end = nullptr;
    const unsigned long value = std::strtoul(count.c_str(), &end, 10);
    const bool isNumber = !count.empty() && count[0] >= '0' && count[0] <= '9' && *end == '\0';
    if (what == "final" && (count == "always" || (isNumber && value <= c_ftpWayRetryRuns))) {
        p_Way.m_way = FtpWayFinal;
        p_Way.m_always = count == "always";
        p_Way.m_runsLeft = p_Way.m_always ? 0 : static_cast<unsigned>(value);
        return true;
    }
    if (what == "once" && isNumber && value >= 100 && value <= 599) {
        p_Way.m_onceCode = static_cast<long>(value);
        p_Way.m_onceEarlier = true;
        return true;
    }
    return false;
}

std::string finalWay(unsigned p_Runs) {
    std::string words = ": copies there go up under their final names, as curl -T sends them";
    if (wayFile().empty()) return words + ", for the rest of this run";
    return words + ", in this run and the next " + std::to_string(p_Runs) +
           "; the run after them tries the temporary again (to try it sooner, remove the folder's line from '" +
           wayFile() + "')";
}

}  // namespace

FtpUploadWayT ftp_UploadWay(const std::string& p_Location) {
    std::string said;
    FtpUploadWayT way = FtpWayUnknown;
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        const auto it = ways().find(p_Location);
        if (it == ways().end()) return FtpWayUnknown;
        WayT& kept = it->second;
        if (kept.m_fromFile && kept.m_way == FtpWayFinal) {
            const std::string where = "The FTP folder " + p_Location + " takes copies only under their final names (kept in '" +
                                      wayFile() + "')";
            if (kept.m_always) {
                said = where + ": this run's copies there go up under their final names, as curl -T sends them";
            } else if (kept.m_runsLeft == 0) {
                kept.m_way = FtpWayUnknown;
                kept.m_retrying = true;
                said = where + ": after " + std::to_string(c_ftpWayRetryRuns) +
                       " runs under final names this run tries the temporary there again";
            } else {
                --kept.m_runsLeft;
                writeFile();
                said = where + ": this run's copies there go up under their final names, as curl -T sends them; " +
                       (kept.m_runsLeft == 0 ? std::string("the next run")
                                             : "the run after " + std::to_string(kept.m_runsLeft) + " more") +
                       " tries the temporary again";
            }
        }
        kept.m_fromFile = false;
        way = kept.m_way;
    }
    if (!said.empty()) NetNote(said);
    return way;
}

void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why) {
    if (p_Way == FtpWayFinal) {
        (void)ftp_NoteRefusedWay(p_Location, 0, true, p_Why);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        WayT& kept = ways()[p_Location];
        if (kept.m_way == p_Way) return;
        const bool inFile = !lineOf(p_Location, kept).empty();
        kept = WayT();
        kept.m_way = p_Way;
        if (inFile) writeFile();
    }
    NetNote(p_Why);
}

bool ftp_NoteRefusedWay(const std::string& p_Location, long p_Code, bool p_Proof,
                        const std::string& p_Why) {
    bool proven = false;
    bool first = false;
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        WayT& kept = ways()[p_Location];
        if (kept.m_way == FtpWayFinal) return true;
        const bool again = kept.m_onceEarlier && kept.m_onceCode == p_Code;
        proven = p_Proof || again || kept.m_retrying;
        if (proven) {
            first = !kept.m_retrying;
            kept = WayT();
            kept.m_way = FtpWayFinal;
            kept.m_runsLeft = c_ftpWayRetryRuns;
        } else {
            // Said once a run: later copies of the run try the temporary again.
            if (kept.m_onceCode == p_Code && !kept.m_onceEarlier) return false;
            kept = WayT();
            kept.m_onceCode = p_Code;
        }
        writeFile();
    }
    if (!proven) {
        NetNote(p_Why +
                ": this copy goes up under its final name, as curl -T sends it; the next copies there try the "
                "temporary again, and only the same refusal in a later run makes the folder one of final names only");
    } else if (first) {
        NetWarningShown(p_Why + finalWay(c_ftpWayRetryRuns));
    } else {
        NetNote(p_Why + finalWay(c_ftpWayRetryRuns));
    }
    return proven;
}

void ftp_KeepUploadWaysIn(const std::string& p_File) {
    std::string text;
    const bool own = p_File.empty() || readOwnFile(p_File, text);
    const std::lock_guard<std::mutex> hold(s_lock);
    wayFile() = own ? p_File : std::string();
    // Without the first line: one folder a line, each final names only.
    const bool versioned = text.compare(0, sizeof c_header - 1, c_header) == 0 &&
                           (text.size() == sizeof c_header - 1 || text[sizeof c_header - 1] == '\n');
    size_t at = versioned ? sizeof c_header : 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.size() > c_lineMax) continue;
        std::string key = line;
        WayT way;
        way.m_way = FtpWayFinal;
        way.m_fromFile = true;
        way.m_runsLeft = c_ftpWayRetryRuns;
        if (versioned && !parseLine(line, key, way)) continue;
        ways().emplace(key, way);
    }
}

void ftp_ForgetUploadWays() {
    const std::lock_guard<std::mutex> hold(s_lock);
    ways().clear();
    wayFile().clear();
}
