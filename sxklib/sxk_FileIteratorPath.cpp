// sxk_FileIteratorC: small path functions.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileServiceI.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_PathText.h"

BooleanT sxk_FileIteratorC::IsAbsolute(const char* p_sPathName) {
    return p_sPathName != nullptr && p_sPathName[0] == '/';
}

BooleanT sxk_FileIteratorC::HasDotDot(const char* p_sPathName) {
    return p_sPathName != nullptr && std::strstr(p_sPathName, "../") != nullptr;
}

// Changes only the copy, so the argument stays as it was; the loop's null test covers a null copy.
char* sxk_FileIteratorC::DirSeparatorsToNative(const char* p_String) {
    char* copy = StrDup(p_String);
    for (char* c = copy; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
    return copy;
}

// A double quote flips the quoted state and is copied like any other character: "/opt/my app/run"
// -x gives "/opt/my app/run" with its quotes, while /opt/run -x gives /opt/run. An unclosed quote
// takes the rest of the line.
char* sxk_FileIteratorC::ExtractCommandPart(const char* p_sCommandLine) {
    if (p_sCommandLine == nullptr) return nullptr;
    const char* c = p_sCommandLine;
    while (*c != '\0' && std::isspace(static_cast<unsigned char>(*c))) ++c;
    std::string part;
    bool quoted = false;
    for (; *c != '\0'; ++c) {
        if (!quoted && std::isspace(static_cast<unsigned char>(*c))) break;
        if (*c == '"') quoted = !quoted;
        part += *c;
    }
    return StrDup(part.c_str());
}

char* sxk_FileIteratorC::LongFileName(const char* p_sShortFileName) {
    CMN_ASSERT(p_sShortFileName != NULL);
    if (p_sShortFileName == nullptr) return nullptr;
    // Must be declared before the service call, so that errors raised by the call come after the
    // checkpoint and are rolled back on return.
    AutoRollbackErrorCheckpointC checkpoint;
    std::unique_ptr<FileNameC> longName(
        FileService()->getLongPathName(sxk::fileNameOf(p_sShortFileName)));
    // The service's object is freed on return; the caller gets a separate copy of its path.
    return longName ? sxk::newBytesOf(longName->getPath()) : nullptr;
}

char* sxk_FileIteratorC::GetWinPEVersion(const char*) { return nullptr; }
