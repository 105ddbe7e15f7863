// fopen for file names.
#include <cerrno>
#include <string>

#include "common/file/FileNameC.h"
#include "common/file/FileNameText.h"

FILE* fopen(const FileNameC* file, const StringC& mode) {
    if (file == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string name = filename::bytesOf(file->getPath());
    std::string flags = filename::bytesOf(mode);
    // 'e' (close-on-exec) goes among the mode letters, before any ",ccs=".
    if (flags.substr(0, flags.find(',')).find('e') == std::string::npos) {
        flags.insert(flags.find(',') == std::string::npos ? flags.size() : flags.find(','), 1, 'e');
    }
    return ::fopen(name.c_str(), flags.c_str());
}
