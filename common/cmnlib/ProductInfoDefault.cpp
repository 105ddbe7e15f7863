// The inventory program's records as built. The linker takes this object
// from the library only for a deliverable that defines no tables of its own.
#include "common/cmnlib/ProductInfo.h"

CMN_PRODUCT_INFO_TABLES("11346", CMN_PRODUCT_COMPANY, CMN_PRODUCT_COPYRIGHT, "sxtrack",
                        "Corvane Inventory agent", "Linux", "12.2");
