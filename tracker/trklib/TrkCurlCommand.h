// The argument vector, URL and standard-input config of one curl upload.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TrkCurlCommandT {
    // The most of curl's output kept for the log.
    static constexpr size_t c_maxOutput = 64 * 1024;

    std::string m_Program;   // UseCurlCommand: the program and its own options
    std::string m_Location;  // UploadLocation

    std::vector<std::string> m_Argv;
    std::string m_Url;     // without user-info
    std::string m_Config;  // the "user" line for curl's "--config -", or empty

    // Builds the command for one attempt that sends the file at path under
    // name. withUser gives curl user + ":" + password; without it, user-info
    // of the location goes the same way. False, with the reason, when the
    // user or password holds a line break (it would end the config line).
    bool Build(const std::string& path, const std::string& name, const std::string& user,
               const std::string& password, bool withUser, std::string& refusal);
    // Overwrites the config (it holds the password) and empties it.
    void WipeConfig();
};

// The file name as a URL path segment: " ", "(", ")", "%", "#", "?" and every
// byte outside printable ASCII percent-encoded.
std::string TrkCurlEncodeName(const std::string& name);
// The text inside double quotes of a curl config line: '\' and '"' escaped.
std::string TrkCurlConfigQuote(const std::string& text);
// Splits "scheme://user:pass@host/..." into the URL without user-info and
// the user-info, percent-decoded; a URL without user-info is kept whole.
void TrkCurlSplitUserInfo(const std::string& url, std::string& bare, std::string& userInfo);
