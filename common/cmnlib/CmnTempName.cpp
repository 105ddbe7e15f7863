#include "common/cmnlib/CmnTempName.h"

#include <fcntl.h>
#include <stdlib.h>

#include <vector>

namespace {

const char c_randomTemplate[] = "XXXXXX";
const size_t c_randomLength = sizeof c_randomTemplate - 1;

bool isContinuationByte(char p_Byte) { return (static_cast<unsigned char>(p_Byte) & 0xC0) == 0x80; }

bool isRandomChar(char p_Char) {
    return (p_Char >= 'a' && p_Char <= 'z') || (p_Char >= 'A' && p_Char <= 'Z') || (p_Char >= '0' && p_Char <= '9');
}

}  // namespace

std::string CmnTempPrefix(const std::string& p_FinalBase) {
    if (p_FinalBase.size() <= c_cmnTempPrefixMax) return p_FinalBase;
    size_t end = c_cmnTempPrefixMax;
    // A UTF-8 character (at most four bytes) is not cut: the prefix ends
    // before its first byte.
    while (end + 3 > c_cmnTempPrefixMax && isContinuationByte(p_FinalBase[end])) --end;
    return p_FinalBase.substr(0, end);
}

int CmnTempOpen(const std::string& p_Final, int p_Flags, std::string& p_TempName) {
    const size_t slash = p_Final.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string pattern =
        p_Final.substr(0, base) + "." + CmnTempPrefix(p_Final.substr(base)) + "." + c_randomTemplate;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp adds O_CREAT|O_EXCL, which never follows a link at the name.
    const int fd = mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW | p_Flags);
    if (fd >= 0) p_TempName = name.data();
    return fd;
}

bool CmnIsTempName(const std::string& p_Entry, std::string* p_Prefix) {
    const size_t least = 1 + 1 + 1 + c_randomLength;
    if (p_Entry.size() < least || p_Entry.size() > least - 1 + c_cmnTempPrefixMax || p_Entry[0] != '.') {
        return false;
    }
    const size_t dot = p_Entry.size() - c_randomLength - 1;
    if (p_Entry[dot] != '.') return false;
    for (size_t i = dot + 1; i < p_Entry.size(); ++i) {
        if (!isRandomChar(p_Entry[i])) return false;
    }
    if (p_Prefix != nullptr) *p_Prefix = p_Entry.substr(1, dot - 1);
    return true;
}

bool CmnIsNumberedTempName(const std::string& p_Entry, std::string* p_Prefix) {
    // A random number of at most 19 digits (a non-negative 64-bit one).
    const size_t dot = p_Entry.rfind('.');
    if (p_Entry.size() < 4 || p_Entry[0] != '.' || dot < 2 || p_Entry.size() - dot - 1 > 19) return false;
    if (dot + 1 == p_Entry.size() || dot - 1 > c_cmnTempPrefixMax) return false;
    for (size_t i = dot + 1; i < p_Entry.size(); ++i) {
        if (p_Entry[i] < '0' || p_Entry[i] > '9') return false;
    }
    if (p_Prefix != nullptr) *p_Prefix = p_Entry.substr(1, dot - 1);
    return true;
}

bool CmnIsTempNameOf(const std::string& p_Entry, const std::string& p_FinalBase) {
    std::string prefix;
    return !p_FinalBase.empty() && CmnIsTempName(p_Entry, &prefix) && prefix == CmnTempPrefix(p_FinalBase);
}
