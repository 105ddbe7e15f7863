// A library that another test library is linked with, found through the
// library folders that one names.
extern "C" __attribute__((visibility("default"))) int fileDepAnswer() { return 7; }
