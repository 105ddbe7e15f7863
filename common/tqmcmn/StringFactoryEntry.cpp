// Exported entry point: the process-wide string factory.
#include "common/string/api/StringImplFactoryI.h"
#include "common/string/impl/StringImplFactoryC.h"

TQM_EXPORT StringImplFactoryI* getStringFactory(int /*version*/) {
    return StringImplFactoryC::instance();
}
