// A versioning library for the tests without its entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }
