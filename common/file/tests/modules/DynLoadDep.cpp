// A library that another test library is linked with, found through the
// library folders that one names. Loaded, it appends a line to the file
// FILE_TEST_DEP_MARK names (when set): a test sees that the loader took it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int fileDepAnswer() { return 7; }

__attribute__((constructor)) static void fileDepMarkLoaded() {
    const char* mark = getenv("FILE_TEST_DEP_MARK");
    if (mark == nullptr) return;
    const int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!write(fd, "loaded\n", 7);
    close(fd);
}
