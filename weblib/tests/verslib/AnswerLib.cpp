// A versioning library for the tests: answers the number in the process
// variable WEBTEST_VERSION_ANSWER and records its arguments in
// WEBTEST_VERSION_SEEN.
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int SxCompareVersion(const char* p_sPath,
                                                                        const char* p_sCached,
                                                                        const char* p_sVersion) {
    const std::string seen = std::string(p_sPath != nullptr ? p_sPath : "(null)") + "|" +
                             (p_sCached != nullptr ? p_sCached : "(null)") + "|" +
                             (p_sVersion != nullptr ? p_sVersion : "(null)");
    setenv("WEBTEST_VERSION_SEEN", seen.c_str(), 1);
    const char* answer = getenv("WEBTEST_VERSION_ANSWER");
    return answer != nullptr ? atoi(answer) : 0;
}
