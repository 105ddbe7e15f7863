// What the netlib fuzz targets share: a scripted connection that hands out
// its pieces in order (a read never crosses a piece), swallows writes, and
// an abort for a broken invariant.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/netlib/StreamRegistryC.h"

namespace netfuzz {

inline void check(bool ok) {
    if (!ok) abort();
}

class PieceStream : public StreamC {
public:
    explicit PieceStream(std::vector<std::string> p) : StreamC(nullptr), pieces(std::move(p)) {}
    sxoff_t read(char* buf, sxoff_t len) override {
        if (next >= pieces.size()) return 0;
        std::string& s = pieces[next];
        const size_t n = s.size() < static_cast<size_t>(len) ? s.size() : static_cast<size_t>(len);
        s.copy(buf, n);
        s.erase(0, n);
        if (s.empty()) ++next;
        return static_cast<sxoff_t>(n);
    }
    sxoff_t write(const char*, sxoff_t n) override { return n; }
    BooleanT Readable() override { return true; }
    BooleanT Writable() override { return true; }
    std::vector<std::string> pieces;
    size_t next = 0;
};

}  // namespace netfuzz
