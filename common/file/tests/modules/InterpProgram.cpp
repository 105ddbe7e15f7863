// A program whose interpreter (PT_INTERP) the tests write into a copy: run,
// it leaves the file "ran" beside itself and ends with 0.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string>

int main() {
    char self[PATH_MAX];
    const ssize_t got = readlink("/proc/self/exe", self, sizeof self - 1);
    if (got <= 0) return 1;
    std::string mark(self, static_cast<size_t>(got));
    mark = mark.substr(0, mark.rfind('/') + 1) + "ran";
    const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    close(fd);
    return 0;
}
