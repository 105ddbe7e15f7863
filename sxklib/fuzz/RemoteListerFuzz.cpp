// Fuzzes the remote lister over a directory that reports names taken from
// the input: for each folder listed, a count byte, then per entry a kind
// byte (bit 0: folder) and a length byte followed by that many name bytes.
// The walk must end, every folder listed must lie below the root, and no
// name handed on may leave it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/file/FileListSinkI.h"
#include "common/file/FileNameC.h"
#include "common/netlib/NetDirC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/RemoteFileListerC.h"

namespace {

const std::string c_root = "/root/of/walk";

// No component that climbs or stays: "..", "." or empty.
bool below(const std::string& path) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string comp = path.substr(at, end - at);
        if (comp == ".." || comp == "." || comp.empty()) return false;
        at = end + 1;
    }
    return true;
}

class InputDirC : public NetDirC {
public:
    InputDirC(const uint8_t* data, size_t size) : NetDirC("fake://host/", nullptr), m_data(data), m_size(size) {}

    ErrorT Open() override { return 0; }
    void Close() override {}
    ErrorT ChangeDir(const char*) override { return 0; }
    ErrorT ListDir(const char* dir, FileListSinkI* sink) override {
        const std::string d = dir;
        if (d != c_root && (d.rfind(c_root + "/", 0) != 0 || !below(d.substr(c_root.size() + 1)))) {
            abort();
        }
        if (++m_listings > 100000) abort();  // the walk must end
        int count = next() & 7;
        while (count-- > 0 && m_at < m_size) {
            const bool folder = (next() & 1) != 0;
            const size_t len = next() & 15;
            std::string name;
            while (name.size() < len && m_at < m_size) name += static_cast<char>(next());
            FileNameC* n = new FileNameC(StringC(name.data(), name.size(), StringC::CC_LATIN1));
            if (folder) {
                sink->addDir(n);
            } else {
                sink->addFile(n);
            }
        }
        return 0;
    }
    ErrorT MakeDir(const char*) override { return 0; }
    ErrorT RemoveDir(const char*, BooleanT) override { return 0; }
    ErrorT IsDir(const char*) override { return 0; }
    ErrorT CopyFile(const char*, const char*) override { return 0; }
    ErrorT RetrieveFile(const char*, const char*) override { return 0; }
    ErrorT RemoveFile(const char*, BooleanT) override { return 0; }
    ErrorT RenameDir(const char*, const char*, BooleanT) override { return 0; }
    ErrorT RenameFile(const char*, const char*, BooleanT) override { return 0; }

private:
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_listings = 0;
};

struct CheckingSinkT : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return check(n); }
    ActionT addDir(FileNameC* n) override { return check(n); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT check(FileNameC* n) {
        const std::string path = Sys8C(n->getPath()).value();
        if (n->isAbsolute() || !below(path)) abort();
        delete n;
        return Continue;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputDirC dir(data, size);
    CheckingSinkT sink;
    RemoteFileListerC lister(&dir, FileNameC(StringC(c_root.c_str(), StringC::CC_ASCII)),
                             c_listRecursive | c_listRelative);
    lister.listAll(&sink);
    return 0;
}
