// What the transfer kit's tests share: temporary folders, file contents,
// the network library's leftovers between tests, a recorder of status
// callbacks and a directory fake that records what it is asked.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLProxyC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/ErrBufFixture.h"
#include "sxklib/SxkNetTransFileC.h"
#include "sxklib/SxkNetTransTypes.h"

namespace kittest {

inline std::string makeTempDir(const char* stem) {
    std::string t = std::string("/tmp/") + stem + "XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made != nullptr ? made : "";
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string text(const FileNameC* name) { return Sys8C(name->getPath()).value(); }

// Kept connections of one test are not the next one's (proxy decisions are
// refreshed by each start of the registry).
inline void dropNetworkLeftovers() { delete HTTPC::PersistentConnectionsWeakRef(); }

// Records every status the facade reports; answers false to the n-th report
// of stopAt (1: the first).
struct StatusRecorderT {
    std::vector<NetTransferStatusT> seen;
    std::vector<std::string> names;
    NetTransferStatusT stopAt = NET_STATUS_NONE;
    int stopOn = 1;
    U64BitT context = 0;
    U64BitT sentBytes = 0;

    static BooleanT callback(NetTransferStatusT status, U64BitT context, void* data,
                             U64BitT size) {
        StatusRecorderT* self = reinterpret_cast<StatusRecorderT*>(context);
        self->context = context;
        self->seen.push_back(status);
        if (status == NET_STATUS_SENT_DATA && data != nullptr && size == 8) {
            self->sentBytes += *static_cast<U64BitT*>(data);
        } else if (data != nullptr) {
            EXPECT_EQ(8u, size);
            self->names.push_back(static_cast<const char*>(data));
        } else {
            EXPECT_EQ(0u, size);
        }
        if (status == self->stopAt && --self->stopOn == 0) return false;
        return true;
    }
    // The statuses without the byte counts.
    std::vector<NetTransferStatusT> steps() const {
        std::vector<NetTransferStatusT> s;
        for (NetTransferStatusT t : seen) {
            if (t != NET_STATUS_SENT_DATA) s.push_back(t);
        }
        return s;
    }
};

// A directory that answers from tables and records each call as
// "<op> <path>"; folders listed come from `tree` (folder -> entries, a
// trailing '/' marking a folder).
class FakeDirC : public NetDirC {
public:
    FakeDirC() : NetDirC("fake://host/", nullptr) { m_sDir.clear(); }

    ErrorT Open() override { return 0; }
    void Close() override {}
    ErrorT ChangeDir(const char* dir) override {
        calls.push_back(std::string("cd ") + dir);
        m_sDir = dir;
        return 0;
    }
    ErrorT ListDir(const char* dir, FileListSinkI* sink) override {
        calls.push_back(std::string("ls ") + dir);
        if (listFails.count(dir) != 0) return LodgeError(0xE0500111, "\x01\x01" "e\x01" "list");
        auto it = tree.find(dir);
        if (it == tree.end()) return 0;
        for (const std::string& e : it->second) {
            const bool folder = !e.empty() && e.back() == '/';
            const std::string n = folder ? e.substr(0, e.size() - 1) : e;
            FileNameC* name = new FileNameC(StringC(n.data(), n.size(), StringC::CC_UTF8));
            if (folder) {
                sink->addDir(name);
            } else {
                sink->addFile(name);
            }
        }
        return 0;
    }
    ErrorT MakeDir(const char* dir) override {
        calls.push_back(std::string("mkdir ") + dir);
        existing.insert(dir);
        return 0;
    }
    ErrorT RemoveDir(const char* dir, BooleanT) override { return removal("rmdir", dir); }
    ErrorT IsDir(const char* dir) override {
        calls.push_back(std::string("isdir ") + dir);
        if (existing.count(dir) != 0) return 0;
        return isDirAnswer;
    }
    ErrorT CopyFile(const char* local, const char* remote) override {
        calls.push_back(std::string("copy ") + local + " " + remote);
        return failCopy.count(remote) != 0 ? LodgeError(0xE0500452, "\x01\x01" "e\x01" "copy") : 0;
    }
    ErrorT RetrieveFile(const char* remote, const char*) override {
        calls.push_back(std::string("get ") + remote);
        return 0;
    }
    ErrorT RemoveFile(const char* file, BooleanT) override { return removal("rm", file); }
    ErrorT RenameDir(const char* a, const char* b, BooleanT) override {
        calls.push_back(std::string("mvdir ") + a + " " + b);
        return 0;
    }
    ErrorT RenameFile(const char*, const char*, BooleanT) override { return 0; }
    LongLongT DiskFree(const char* dir) override {
        calls.push_back(std::string("df ") + dir);
        return diskFree;
    }
    LongLongT Length(const char*) override { return length; }

    ErrorT removal(const char* op, const char* path) {
        calls.push_back(std::string(op) + " " + path);
        if (failRemove.count(path) != 0) return LodgeError(0xE050044E, "\x01\x01" "e\x01" "rm");
        if (std::string(op) == "rmdir") {
            existing.erase(path);
            DeleteDir(path);
        }
        return 0;
    }

    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::string>> tree;
    std::set<std::string> existing;
    std::set<std::string> failCopy;
    std::set<std::string> failRemove;
    std::set<std::string> listFails;
    ErrorT isDirAnswer = 0xE0500404;
    LongLongT diskFree = -1;
    LongLongT length = -1;
};

// A facade and a temporary folder for each test, both gone at its end
// (the facade first: its connections go before the pool is dropped).
class FacadeTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        m_dir = makeTempDir("kitnet");
        ASSERT_FALSE(m_dir.empty());
        m_net.reset(new SxkNetTransFileC(NET_ACCESS_DEFAULT, nullptr, nullptr));
    }
    void TearDown() override {
        m_net.reset();
        dropNetworkLeftovers();
        std::filesystem::remove_all(m_dir);
        ErrBufFixture::TearDown();
    }
    std::string m_dir;
    std::unique_ptr<SxkNetTransFileC> m_net;
};

}  // namespace kittest
