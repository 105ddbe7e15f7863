// Reading the running program's product information and branding a file's
// records in place.
#pragma once

#include "common/cmnlib/ProductInfo.h"

// Results of BrandVersionInfo (4 and 6 are never returned).
enum ProductBrandResultT {
    PRODUCT_BRAND_SUCCESS = 0,
    PRODUCT_BRAND_INVALID_PARAMS = 1,
    PRODUCT_BRAND_FOPEN = 2,
    PRODUCT_BRAND_FILE_ERROR = 3,
    PRODUCT_BRAND_INVALID_IMAGE = 4,
    PRODUCT_BRAND_RESOURCE_MISSING = 5,
    PRODUCT_BRAND_DUPLICATE_RESOURCE = 6
};

class VersionC {
  public:
    explicit VersionC(ProductInfoT) {}
    virtual ~VersionC();

    // A new 131-byte array (the caller frees it with delete[]) holding the
    // running program's value of the kind; the empty text for a kind outside
    // 0..14.
    static char* VersionInfo(ProductInfoT kind);

    // Rewrites, in place, the value of every record of the kind in the file
    // (the file keeps its size; bytes after the new terminator keep their old
    // contents). Null arguments are broken invariants. INVALID_PARAMS for a
    // kind outside 0..14 or a text over 64 characters, FOPEN when the file
    // cannot be opened for update, FILE_ERROR when it cannot be read, written
    // or closed, RESOURCE_MISSING when it holds no record of the kind (always
    // for the kinds without a marker).
    static ProductBrandResultT BrandVersionInfo(ProductInfoT kind, const char* file,
                                                const char* text);
};

inline char* VersionInfo(ProductInfoT kind) { return VersionC::VersionInfo(kind); }
inline ProductBrandResultT BrandVersionInfo(ProductInfoT kind, const char* file, const char* text) {
    return VersionC::BrandVersionInfo(kind, file, text);
}
