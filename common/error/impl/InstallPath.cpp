#include "common/error/impl/InstallPath.h"

#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"

// Asked while the module catalogue is being opened; the catalogue switch
// keeps errors recorded meanwhile from opening it again. Only an absolute
// installation directory counts.
StringC GetRegInstallPath() {
    ConfigurationI* configuration = getConfiguration(1);
    if (configuration == nullptr) {
        return StringC();
    }
    StringC dir;
    const ErrorT rc = configuration->registry()->ReadString(
        HKEY_LOCAL_MACHINE, StringC("SOFTWARE\\Corvane Corp\\Corvane", StringC::CC_ASCII),
        StringC("InstallDir", StringC::CC_ASCII), &dir);
    if (failed(rc) || dir[0] != '/') {
        return StringC();
    }
    return dir + StringC("/lib/", StringC::CC_ASCII);
}
