// Exported entry point: the configuration of the process.
#include "common/cmnlib/assert.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/confapi/impl/ConfigurationIniC.h"
#include "common/tqmcmn/Export.h"

// Versions 1 and 2 give the same object.
TQM_EXPORT ConfigurationI* getConfiguration(int version) {
    if (!((version >= 1) && (version <= 2))) {
        CMN_ASSERT((version >= 1) && (version <= 2));
        return nullptr;
    }
    return ConfigurationIniC::instance();
}
