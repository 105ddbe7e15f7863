// The command line of the upload preferences.
#include <getopt.h>
#include <unistd.h>

#include <vector>

#include "common/error/api/ResultCodes.h"
#include "uploader/upllib/UplPreferencesC.h"

namespace {

StringC sys8(const char* p_Text) { return StringC(p_Text, StringC::CC_SYS8); }

// getopt's process-wide state, put back when the parse ends.
class GetoptScopeT {
public:
    GetoptScopeT() : m_opterr(opterr) {
        // A fresh parse (glibc reinitialises at 0) with no message of its own.
        optind = 0;
        opterr = 0;
    }
    ~GetoptScopeT() {
        opterr = m_opterr;
        optind = 1;
    }
    GetoptScopeT(const GetoptScopeT&) = delete;
    GetoptScopeT& operator=(const GetoptScopeT&) = delete;

private:
    int m_opterr;
};

}  // namespace

ErrorT UplPreferencesC::LoadCommandPreferences(int p_argc, char** p_argv) {
    if (p_argc <= 0 || p_argv == nullptr) return 0;
    // getopt reorders what it is given: a copy keeps the caller's order.
    std::vector<char*> args;
    for (int i = 0; i < p_argc && p_argv[i] != nullptr; ++i) args.push_back(p_argv[i]);
    const int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    GetoptScopeT scope;
    for (;;) {
        const int option = getopt(count, args.data(), "af:u:r:t:o:");
        switch (option) {
            case -1:
                return 0;
            case 'a':
                AddValue(c_UploadRule, sys8("*"), 0);
                break;
            case 'f':
                AddValue(c_SourceFile, sys8(optarg), 0);
                break;
            case 'u':
                AddValue(c_UploadLocation, sys8(optarg), 0);
                break;
            case 'r':
                AddValue(c_UploadRule, sys8(optarg), 0);
                break;
            case 't':
                AddValue(c_UploadType, sys8(optarg), 0);
                break;
            case 'o': {
                const StringC argument = sys8(optarg);
                const ssize_t equals = argument.find(UCS4T('='));
                if (equals < 0) {
                    AddValue(argument, c_True, 0);
                } else {
                    AddValue(argument.substr(0, static_cast<size_t>(equals)),
                             argument.substr(static_cast<size_t>(equals + 1)), 0);
                }
                break;
            }
            default:
                return c_errFailure;
        }
    }
}
