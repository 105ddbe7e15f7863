// A library for the dynamic-loading tests: one exported function.
extern "C" __attribute__((visibility("default"))) int fileProbeAnswer() { return 42; }
