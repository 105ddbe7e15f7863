// A small program with tables of its own that prints its product
// information, one "kind=value" line per kind. The branding tests rewrite
// copies of it.
#include <cstdio>

#include "common/cmnlib/VersionC.h"

CMN_PRODUCT_INFO_TABLES("77", "Test Maker", "Copyright test", "cmn_version_print",
                        "Corvane Version Printer", "Linux", "1.5");

int main() {
    for (int kind = 0; kind < LAST_PRODUCT_INFO; ++kind) {
        char* value = VersionInfo(static_cast<ProductInfoT>(kind));
        printf("%d=%s\n", kind, value);
        delete[] value;
    }
    return 0;
}
