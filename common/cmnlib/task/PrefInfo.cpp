#include "common/cmnlib/task/PrefInfo.h"

#include <cstdlib>
#include <string>

#include "common/cmnlib/task/PrefInfoC.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/ptglib/ComposeName.h"

namespace {

const char* orNull(const char* text) { return text != nullptr && *text != '\0' ? text : nullptr; }

PrefInfoC* currentInfo() { return TaskC::CurrentTask()->GetPrefInfo(); }

template <const char* (PrefInfoC::*Read)()>
const char* fromInfo() {
    PrefInfoC* info = currentInfo();
    return info != nullptr ? orNull((info->*Read)()) : nullptr;
}

}  // namespace

const char* GetAppName() { return fromInfo<&PrefInfoC::GetAppName>(); }
const char* GetErrAppName() { return fromInfo<&PrefInfoC::GetAppName>(); }
const char* GetUserPrefsPath() { return fromInfo<&PrefInfoC::GetUserPrefsPath>(); }
const char* GetAppPath() { return fromInfo<&PrefInfoC::GetAppPathA>(); }
const char* GetPWDPath() { return fromInfo<&PrefInfoC::GetPWDPath>(); }
const char* GetVersionStr() { return fromInfo<&PrefInfoC::GetVersionStr>(); }
const char* GetFamilyName() { return fromInfo<&PrefInfoC::GetFamilyName>(); }
const char* GetFamilyNameLC() { return fromInfo<&PrefInfoC::GetFamilyNameLC>(); }

// Both are made under the guard of a function-local static and never freed,
// so that users at exit still find them.
const char* GetWindowsPath() {
    static const std::string* path = [] {
        const char* windir = getenv("windir");
        return new std::string(windir != nullptr ? windir : "C:\\WINDOWS");
    }();
    return path->c_str();
}

const char* GetWindowsSystemPath() {
    static const std::string* path = [] {
        std::string dir(GetWindowsPath());
        std::string joined(dir.size() + sizeof("/SYSTEM") + 1, '\0');
        if (ComposeDir(&dir[0], "SYSTEM", &joined[0], joined.size()) == nullptr) {
            return new std::string();
        }
        return new std::string(joined.c_str());
    }();
    return path->c_str();
}
