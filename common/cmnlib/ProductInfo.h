// Product-information records: fixed-size records compiled into each
// deliverable's data, found in the finished file by their markers and
// rewritten in place by branding (see VersionC.h).
#pragma once

#include <cstddef>

// Record kinds; also the record's index in a table. Any int may be passed
// (the functions answer kinds outside 0..14).
enum ProductInfoT : int {
    PRODUCT_BUILD_NUMBER = 0,
    PRODUCT_COMPANY_NAME = 1,
    PRODUCT_COPYRIGHT = 2,
    PRODUCT_FILENAME = 3,
    PRODUCT_NAME = 4,
    PRODUCT_PLATFORM = 5,
    PRODUCT_VERSION = 6,
    PRODUCT_COMMENT = 7,
    PRODUCT_FILEVERSION = 8,
    PRODUCT_FILEDESCRIPTION = 9,
    PRODUCT_INTERNAL_NAME = 10,
    PRODUCT_LEGAL_TRADEMARKS = 11,
    PRODUCT_PRIVATE_BUILD = 12,
    PRODUCT_SPECIAL_BUILD = 13,
    PRODUCT_LANGUAGE_IDENTIFIER = 14,
    LAST_PRODUCT_INFO = 15  // the number of kinds
};

const size_t MAX_MAGIC_LEN = 16;
const size_t MAX_PROD_INFO_VALUE_LEN = 64;

// 82 bytes as laid out in the file. magic: the kind's label, 4 marker bytes
// and at least one zero byte (all zero for kinds without a marker). value: a
// zero-terminated text; bytes after the terminator are not significant.
struct ProdInfoStruct {
    char magic[MAX_MAGIC_LEN + 1];
    char value[MAX_PROD_INFO_VALUE_LEN + 1];
};
static_assert(sizeof(ProdInfoStruct) == 82, "records are 82 bytes without padding");
static_assert(offsetof(ProdInfoStruct, value) == 17, "the value follows the 17-byte marker");

// The two tables of the running deliverable, with the same contents:
// VersionInfo reads the program's own through ExeProductInformation;
// BrandVersionInfo takes its markers from the library's (LibInfoArray).
extern ProdInfoStruct* ExeProductInformation;
extern ProdInfoStruct ExeInfoArray[LAST_PRODUCT_INFO];
extern ProdInfoStruct* LibProductInformation;
extern ProdInfoStruct LibInfoArray[LAST_PRODUCT_INFO];

// Both tables must reach the finished file whole: kept even when nothing
// refers to them, never folded or merged (they are writable data, and are
// read through volatile pointers).
#if defined(__has_attribute)
#if __has_attribute(retain)
#define CMN_PRODUCT_INFO_KEEP __attribute__((used, retain))
#endif
#endif
#ifndef CMN_PRODUCT_INFO_KEEP
#define CMN_PRODUCT_INFO_KEEP __attribute__((used))
#endif

// The 15 records of one table in ProductInfoT order. The marker literals must
// not occur anywhere else in a deliverable.
#define CMN_PRODUCT_INFO_RECORDS(build, company, copyright, filename, name, platform, version) \
    {                                                                                          \
        {"Build Number\xF8\x0B\x52\x47", build}, {"Company Name\x03\xFA\x16\x28", company},    \
            {"Copyright\x41\x0A\xC7\x76", copyright}, {"Filename\xDF\x60\x49\xD5", filename},  \
            {"Name\x6C\xFA\x39\x72", name}, {"Platform\x4E\x9A\x0E\xBA", platform},            \
            {"Version\xA4\x1F\x04\x22", version}, {}, {}, {}, {}, {}, {}, {}, {}               \
    }

// Defines the deliverable's two tables and their pointers. Each deliverable
// uses it once in one of its own sources; one that does not gets the
// inventory program's records from the library.
#define CMN_PRODUCT_INFO_TABLES(build, company, copyright, filename, name, platform, version)   \
    CMN_PRODUCT_INFO_KEEP ProdInfoStruct ExeInfoArray[LAST_PRODUCT_INFO] =                      \
        CMN_PRODUCT_INFO_RECORDS(build, company, copyright, filename, name, platform, version); \
    CMN_PRODUCT_INFO_KEEP ProdInfoStruct LibInfoArray[LAST_PRODUCT_INFO] =                      \
        CMN_PRODUCT_INFO_RECORDS(build, company, copyright, filename, name, platform, version); \
    ProdInfoStruct* ExeProductInformation = ExeInfoArray;                                       \
    ProdInfoStruct* LibProductInformation = LibInfoArray

// The maker's company name and copyright line come from the build settings.
#ifndef CMN_PRODUCT_COMPANY
#define CMN_PRODUCT_COMPANY "Corvane Corp"
#endif
#ifndef CMN_PRODUCT_COPYRIGHT
#define CMN_PRODUCT_COPYRIGHT "Copyright (c) Corvane Corp. All rights reserved."
#endif
