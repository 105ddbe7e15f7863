// osd_dump: reads each software description and prints its dump.
//
//   osd_dump FILE...
//
// Per file: "FILE:" and the dump (package values, then one line per node,
// indented by depth); "FILE: error N: TEXT" when the reader reports a
// failure, "FILE: no document" for a file without a root. Exit 1 when any
// file gave no document, 2 on a usage error.
#include <cstdio>

#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"
#include "osdlib/osd_Dump.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: osd_dump FILE...\n");
        return 2;
    }
    osd_DocumentFactoryC reader;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        osd_DocumentI* document = reader.CreateDocumentFromFile(argv[i], nullptr);
        if (document == nullptr) {
            const char* text = nullptr;
            const osd_DocumentErrorT code = reader.GetError(text);
            if (code != OSD_ERROR_SUCCESS) {
                std::printf("%s: error %d: %s\n", argv[i], static_cast<int>(code), text);
            } else {
                std::printf("%s: no document\n", argv[i]);
            }
            status = 1;
            continue;
        }
        std::printf("%s:\n%s", argv[i], osd_DumpDocument(*document).c_str());
        reader.DestroyDocument(document);
    }
    return status;
}
