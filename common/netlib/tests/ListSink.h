// A listing sink for the directory tests: the names it is given, in order,
// a folder's with '/' after it; it stops the listing after stopAfter names.
#pragma once

#include <string>
#include <vector>

#include "common/file/FileListSinkI.h"
#include "common/file/FileNameC.h"
#include "common/string/api/Sys8C.h"

namespace nettest {

struct ListSink : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return add(n, ""); }
    ActionT addDir(FileNameC* n) override { return add(n, "/"); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT add(FileNameC* n, const char* suffix) {
        names.push_back(std::string(static_cast<const char*>(Sys8C(n->getPath()))) + suffix);
        delete n;
        return names.size() >= stopAfter ? Abort : Prune;
    }
    std::vector<std::string> names;
    size_t stopAfter = 1000;
};

}  // namespace nettest
