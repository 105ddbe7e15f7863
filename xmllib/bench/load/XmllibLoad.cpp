// xmllib_load: loads each file with the validating parser, for tests and
// benchmarks.
//
//   xmllib_load FILE...
//
// Prints per file "FILE: valid" when its load records no error, else
// "FILE: invalid (N errors): " and the last message. All memory of a load is
// released before the next file. Exit 0 when every file is valid, 1 when any
// is invalid, 2 on a usage error or a file that cannot be read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "xmllib/Document.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"
#include "xmllib/xml_MemoryAllocatorC.h"

namespace {

// 0 valid, 1 invalid, 2 unreadable.
int loadOne(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("%s: cannot be read: %s\n", path, std::strerror(errno));
        return 2;
    }
    Document* d = new Document();
    d->load(in, nullptr);
    const int errors = d->parser != nullptr ? d->parser->errors : 0;
    if (errors == 0) {
        std::printf("%s: valid\n", path);
    } else {
        const char* last = Parser::ee != nullptr && Parser::ee->s != nullptr ? Parser::ee->s : "";
        std::printf("%s: invalid (%d errors): %s\n", path, errors, last);
    }
    xml_DeleteAllMemory();
    return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xmllib_load FILE...\n");
        return 2;
    }
    Parser::initClass();
    Document::initClass();
    xml_RecordAllocations(1);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const int r = loadOne(argv[i]);
        if (r > status) status = r;
    }
    return status;
}
