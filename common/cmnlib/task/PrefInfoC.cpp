#include "common/cmnlib/task/PrefInfoC.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/Sprintf.h"
#include "common/cmnlib/StrCase.h"

namespace {

std::string workingDirectory() {
    std::vector<char> buf(4096);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace

std::string StripTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

PrefInfoC::PrefInfoC(int argc, char** argv, const char* family, int version)
    : family_name(StrDup(family)), family_name_lc(StrDup(family)) {
    app_name = argc > 0 && argv != nullptr && argv[0] != nullptr ? CmnPathBase(argv[0]) : "";
    const char* home = getenv("HOME");
    user_prefs_path = StripTrailingSlash(home != nullptr ? home : ".");
    pwd_path = StripTrailingSlash(workingDirectory());
    Sprintf(version_string, sizeof(version_string), "%d", version);
    if (family_name_lc != nullptr) DownCase(reinterpret_cast<unsigned char*>(family_name_lc));
}

PrefInfoC::~PrefInfoC() {
    delete[] family_name;
    delete[] family_name_lc;
}

const char* PrefInfoC::read(const std::string& text) {
    latch.enter();
    const char* value = text.c_str();
    latch.leave();
    return value;
}

const char* PrefInfoC::read(const char* text) {
    latch.enter();
    const char* value = text != nullptr ? text : "";
    latch.leave();
    return value;
}

const char* PrefInfoC::GetAppName() { return read(app_name); }
const char* PrefInfoC::GetUserPrefsPath() { return read(user_prefs_path); }
const char* PrefInfoC::GetAppPathA() { return read(user_prefs_path); }
const char* PrefInfoC::GetPWDPath() { return read(pwd_path); }
const char* PrefInfoC::GetVersionStr() { return read(version_string); }
const char* PrefInfoC::GetFamilyName() { return read(family_name); }
const char* PrefInfoC::GetFamilyNameLC() { return read(family_name_lc); }
