#include "tracker/trklib/TrkCurlCommand.h"

#include "common/cmnlib/CmnString.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "seclib/sec_Wipe.h"

namespace {

const char c_hex[] = "0123456789ABCDEF";

std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && CmnHexValue(text[i + 1]) >= 0 &&
            CmnHexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(CmnHexValue(text[i + 1]) * 16 + CmnHexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The program and its own options, split as a shell would split them.
std::vector<std::string> programWords(const std::string& program) {
    std::vector<std::string> words;
    const CommandLineC line(StringC(program.c_str(), StringC::CC_SYS8), CommandLineC::UnixStrCommand);
    const StringArrayC& argv = line.Argv();
    for (size_t i = 0; i < argv.size(); ++i) words.emplace_back(Sys8C(argv[i]).value());
    if (words.empty()) words.emplace_back("curl");
    return words;
}

bool holdsLineBreak(const std::string& text) {
    return text.find('\r') != std::string::npos || text.find('\n') != std::string::npos;
}

}  // namespace

std::string TrkCurlEncodeName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        const bool encode = c <= ' ' || c >= 0x7F || c == '(' || c == ')' || c == '%' || c == '#' ||
                            c == '?';
        if (encode) {
            out += '%';
            out += c_hex[c >> 4];
            out += c_hex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string TrkCurlConfigQuote(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

void TrkCurlSplitUserInfo(const std::string& url, std::string& bare, std::string& userInfo) {
    bare = url;
    userInfo.clear();
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return;
    const size_t start = scheme + 3;
    const size_t pathStart = url.find('/', start);
    const std::string authority = url.substr(start, pathStart == std::string::npos
                                                        ? std::string::npos
                                                        : pathStart - start);
    const size_t at = authority.rfind('@');
    if (at == std::string::npos) return;
    userInfo = percentDecode(authority.substr(0, at));
    bare = url.substr(0, start) + url.substr(start + at + 1);
}

bool TrkCurlCommandT::Build(const std::string& path, const std::string& name,
                            const std::string& user, const std::string& password, bool withUser,
                            std::string& refusal) {
    WipeConfig();
    std::string location;
    std::string userInfo;
    TrkCurlSplitUserInfo(m_Location, location, userInfo);
    m_Url = location + "inventories/" + TrkCurlEncodeName(name);
    std::string credentials;
    if (withUser) {
        if (holdsLineBreak(user) || holdsLineBreak(password)) {
            refusal = "The user name or password holds a line break";
            return false;
        }
        credentials = user + ":" + password;
    } else {
        credentials = userInfo;
        if (holdsLineBreak(credentials)) {
            refusal = "The user-info of the upload location holds a line break";
            return false;
        }
    }
    m_Argv = programWords(m_Program);
    // --fail: an HTTP error status is a failed upload; --globoff: brackets
    // and braces in the URL are not patterns; --url: a location cannot be
    // read as an option.
    for (const char* a : {"--fail", "--globoff"}) m_Argv.emplace_back(a);
    if (!credentials.empty()) {
        m_Argv.emplace_back("--config");
        m_Argv.emplace_back("-");
        m_Config = "user = \"" + TrkCurlConfigQuote(credentials) + "\"\n";
        sec_Wipe(&credentials[0], credentials.size());
    }
    for (const char* a : {"--show-error", "--upload-file"}) m_Argv.emplace_back(a);
    m_Argv.push_back(path);
    m_Argv.emplace_back("--url");
    m_Argv.push_back(m_Url);
    return true;
}

void TrkCurlCommandT::WipeConfig() {
    if (!m_Config.empty()) sec_Wipe(&m_Config[0], m_Config.size());
    m_Config.clear();
}
