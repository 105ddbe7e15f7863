// AppCacheSummaryC: the launcher's application-cache summary, set up for the
// time a package provider reads the caches.
#pragma once

class AppCacheSummaryC {
public:
    static void Initialize();
    static void Finalize();
    // How many set-ups are open (Initialize calls not yet finalised).
    static int OpenCount();
};
