// Runs the upload entry point of the priority library binding in a process
// of its own and prints its result in hexadecimal. With an argument, that
// INI file is attached first as the machine's "Software\Corvane Corp".
#include <cstdio>

#include "common/confapi/api/ConfigurationI.h"
#include "common/string/api/StringC.h"
#include "uploader/upllib/SelDynamicPathRankC.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        return 2;
    }
    if (argc == 2 &&
        getConfiguration(1)->registry()->AddIniFile(StringC(argv[1], StringC::CC_SYS8),
                                                    StringC("HKEY_LOCAL_MACHINE", StringC::CC_ASCII),
                                                    StringC("Software\\Corvane Corp", StringC::CC_ASCII)) != 0) {
        return 3;
    }
    const JexResultT result = SelDynamicPathRankC::CalculateUploadPriorities(nullptr);
    std::printf("%llx\n", static_cast<unsigned long long>(result));
    return 0;
}
