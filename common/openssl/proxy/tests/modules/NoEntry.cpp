// A TLS module without its entry point.
extern "C" __attribute__((visibility("default"))) int tqmsslWithoutEntry() { return 1; }
