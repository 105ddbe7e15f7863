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
    std::vector<ErrorT> Since(size_t mark) {
        std::vector<ErrorT> codes;
        ErrBufI* buf = getErrBuf(2);
        for (size_t i = mark; i < buf->count(); ++i) codes.push_back(buf->get(i)->error());
        return codes;
    }
    std::string Text(size_t i) {
        return std::string(static_cast<const char*>(Sys8C(getErrBuf(2)->get(i)->message())));
    }
    size_t Mark() { return getErrBuf(2)->count(); }

    NetParamC param;
    std::string local;
    std::string file;
};

}  // namespace nettest
