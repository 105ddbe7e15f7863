// A library linked with file_dynload_dep, which the loader looks for in the
// folders its RUNPATH or RPATH names (the tests write them into a copy).
extern "C" int fileDepAnswer();

extern "C" __attribute__((visibility("default"))) int fileNeedsDepAnswer() { return fileDepAnswer() * 6; }
