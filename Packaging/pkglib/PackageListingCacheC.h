// PackageListingCacheC: the outputs of package listings kept for one run,
// so that the package database build and the package step, which read the
// same listing, start the query tool once between them.
#pragma once

#include <cstddef>
#include <string>

class MemoryStreamC;

// No instances. Outputs are kept only while a ScopeC lives (one inventory
// run, during which the package databases are taken as unchanged); outside
// any scope nothing is kept and every listing runs its tool. One thread.
class PackageListingCacheC {
public:
    // Keeps listings from its construction to its end; scopes nest, the
    // outermost one frees what was kept.
    class ScopeC {
    public:
        ScopeC();
        ~ScopeC();
        ScopeC(const ScopeC&) = delete;
        ScopeC& operator=(const ScopeC&) = delete;
    };

    static bool IsActive();
    // Appends the output kept under key to out and answers true; false,
    // out untouched, when nothing is kept under it.
    static bool Find(const std::string& key, MemoryStreamC& out);
    // Keeps length bytes under key (replacing what was kept) while a scope
    // lives; does nothing otherwise.
    static void Keep(const std::string& key, const char* bytes, size_t length);

    PackageListingCacheC() = delete;
};
