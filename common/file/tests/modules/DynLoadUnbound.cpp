// A library that needs a symbol nothing defines: loading it with every
// symbol bound at once fails.
extern "C" int fileProbeNowhere();
extern "C" __attribute__((visibility("default"))) int fileProbeCallsNowhere() {
    return fileProbeNowhere();
}
