// The test binary supplies the installation-path seam itself, so that the
// tests choose where the installation's catalogue is looked for and can
// make the look-up record an error. The library's own definition is then
// not linked in.
#include "common/error/api/Error.h"
#include "common/error/impl/InstallPath.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"

namespace errtest {

InstallSeamT& installSeam() {
    static InstallSeamT seam;
    return seam;
}

}  // namespace errtest

StringC GetRegInstallPath() {
    errtest::InstallSeamT& seam = errtest::installSeam();
    ++seam.m_calls;
    if (seam.m_recordError) {
        static const std::string text =
            errtest::record({"", "e", "Configuration store not available"});
        Error(errtest::c_storeFailure, text.c_str());
    }
    return errtest::s(seam.m_libDir);
}
