#include "common/netlib/FTPUploadWay.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "common/cmnlib/CmnOwnFile.h"
#include "common/file/ReplacingWriterC.h"
#include "common/netlib/NetWarning.h"

namespace {

// A line longer than this is no location of ours.
constexpr size_t c_lineMax = 4096;
constexpr size_t c_fileMax = 1024 * 1024;

struct WayT {
    FtpUploadWayT m_way;
    bool m_fromFile;  // read from the file, not yet named in the log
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

std::string readOwnFile(const std::string& p_File) {
    const int fd = CmnOpenOwnFile(p_File.c_str(), O_RDONLY | O_CLOEXEC, 0, true);
    if (fd < 0) return std::string();
    std::string text;
    char buf[8192];
    ssize_t got;
    while (text.size() < c_fileMax && (got = ::read(fd, buf, sizeof buf)) > 0) {
        text.append(buf, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// Every final-name folder kept, one a line, in place of the file's text.
void writeFile() {
    if (wayFile().empty()) return;
    std::string text;
    for (const auto& entry : ways()) {
        if (entry.second.m_way == FtpWayFinal) text += entry.first + "\n";
    }
    ReplacingWriterC writer(FileNameC(StringC(wayFile().c_str(), StringC::CC_SYS8)),
                            StringC(".ftp-ways-", StringC::CC_ASCII), StringC(".tmp", StringC::CC_ASCII));
    if (!writer.write(text) || !writer.commit()) {
        NetWarning("The list of FTP folders that take copies only under their final names, '" +
                   wayFile() + "', could not be written: the next run finds their way again");
    }
}

}  // namespace

FtpUploadWayT ftp_UploadWay(const std::string& p_Location) {
    std::string said;
    FtpUploadWayT way = FtpWayUnknown;
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        const auto it = ways().find(p_Location);
        if (it == ways().end()) return FtpWayUnknown;
        way = it->second.m_way;
        if (it->second.m_fromFile) said = wayFile();
        it->second.m_fromFile = false;
    }
    if (!said.empty()) {
        NetNote("The FTP folder " + p_Location + " takes copies only under their final names (kept in '" +
                said + "'): this run's copies there go up under their final names, as curl -T sends them");
    }
    return way;
}

void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why) {
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        if (!ways().emplace(p_Location, WayT{p_Way, false}).second) return;
        if (p_Way == FtpWayFinal) writeFile();
    }
    NetNote(p_Why);
}

void ftp_KeepUploadWaysIn(const std::string& p_File) {
    const std::string text = p_File.empty() ? std::string() : readOwnFile(p_File);
    const std::lock_guard<std::mutex> hold(s_lock);
    wayFile() = p_File;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.size() <= c_lineMax) ways().emplace(line, WayT{FtpWayFinal, true});
    }
}

void ftp_ForgetUploadWays() {
    const std::lock_guard<std::mutex> hold(s_lock);
    ways().clear();
    wayFile().clear();
}
