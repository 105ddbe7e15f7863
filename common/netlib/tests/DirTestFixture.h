// The fixture of the WebDAV directory tests against scripted servers: a
// registry with a short time-out, a private folder with a 10-byte file to
// send, the transfer parameters, and the error records since a mark.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "ScriptServer.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/netlib/NetParamC.h"
#include "common/string/api/Sys8C.h"

namespace nettest {

class DirTestFixture : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        char tmpl[] = "/tmp/httpdir_test_XXXXXX";
        local = mkdtemp(tmpl);
        file = local + "/upload";
        std::ofstream(file, std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        dropTransferState();
        LoopbackTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(local, ignored);
    }
    std::string Url(const ScriptServer& s) {
        return "http://127.0.0.1:" + std::to_string(s.port()) + "/";
    }
    std::vector<ErrorT> Since(size_t mark) { return nettest::codesSince(mark); }
    std::string Text(size_t i) { return nettest::errorText(i); }
    size_t Mark() { return nettest::errorMark(); }

    NetParamC param;
    std::string local;
    std::string file;
};

}  // namespace nettest
