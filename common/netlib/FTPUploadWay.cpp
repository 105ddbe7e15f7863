#include "common/netlib/FTPUploadWay.h"

#include <map>
#include <mutex>

#include "common/netlib/NetWarning.h"

namespace {

std::mutex s_lock;

std::map<std::string, FtpUploadWayT>& ways() {
    static std::map<std::string, FtpUploadWayT>* s_ways = new std::map<std::string, FtpUploadWayT>;
    return *s_ways;
}

}  // namespace

FtpUploadWayT ftp_UploadWay(const std::string& p_Location) {
    const std::lock_guard<std::mutex> hold(s_lock);
    const auto it = ways().find(p_Location);
    return it != ways().end() ? it->second : FtpWayUnknown;
}

void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why) {
    {
        const std::lock_guard<std::mutex> hold(s_lock);
        if (!ways().emplace(p_Location, p_Way).second) return;
    }
    NetNote(p_Why);
}

void ftp_ForgetUploadWays() {
    const std::lock_guard<std::mutex> hold(s_lock);
    ways().clear();
}
