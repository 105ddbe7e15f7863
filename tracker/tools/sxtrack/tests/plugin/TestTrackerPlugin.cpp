// A plug-in module for the sxtrack tests. Its initialise entry binds the class
// name "Tracker", as TRKTEST_BIND says:
//   test    a test tracker that records its calls and returns TRKTEST_RESULT;
//   wrap    a test tracker over "TrackerDefault" (the program's own), which it
//           makes and hands every call to, recording them;
//   nobody  a class id that no factory serves.
// TRKTEST_CALLS names the file the calls are appended to, one a line. With
// TRKTEST_READY and TRKTEST_GO (two FIFOs the test made) the test tracker
// writes "ready" to the first and reads the second to its end before it goes
// on: in Run, or when wrapping in TrackHardware, while the lock is held.
// TRKTEST_SWAP_TO: see swapAsNobody.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComRegistryI.h"
#include "tracker/trklib/JexSXTTrackerI.h"

namespace {

// {0B6F3E52-3C1A-4D7E-9A4B-6E2D1C0F8A31}
constexpr JEXGUID c_TestTrackerClass = {
    0x0B6F3E52, 0x3C1A, 0x4D7E, {0x9A, 0x4B, 0x6E, 0x2D, 0x1C, 0x0F, 0x8A, 0x31}};
// {5D2A7C91-8E44-4B3F-B1C6-0A9E3F7D2B64}: served by nobody.
constexpr JEXGUID c_UnservedClass = {
    0x5D2A7C91, 0x8E44, 0x4B3F, {0xB1, 0xC6, 0x0A, 0x9E, 0x3F, 0x7D, 0x2B, 0x64}};
constexpr JEXGUID c_IUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

ComRegistryI* s_registry = nullptr;

bool same(const JEXGUID& a, const JEXGUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string env(const char* p_Name) {
    const char* value = std::getenv(p_Name);
    return value != nullptr ? value : "";
}

void record(const char* p_Call) {
    const std::string path = env("TRKTEST_CALLS");
    if (path.empty()) return;
    FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", p_Call);
    std::fclose(file);
}

// With TRKTEST_SWAP_TO, uid and gid 65534 (a member of the group that
// shares the inventory folder), or the uid TRKTEST_SWAP_UID names (0: a
// process of root's, a backup script, say), put a link to that file at
// p_File's name right after the file was written; the run waits for that
// child.
void swapAsNobody(const char* p_File) {
    const std::string target = env("TRKTEST_SWAP_TO");
    if (target.empty()) return;
    const std::string uidText = env("TRKTEST_SWAP_UID");
    const unsigned id = uidText.empty() ? 65534u : static_cast<unsigned>(std::strtoul(uidText.c_str(), nullptr, 10));
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string beside = std::string(p_File) + ".swap";
        const bool swapped = setgid(id) == 0 && setuid(id) == 0 && symlink(target.c_str(), beside.c_str()) == 0 &&
                             rename(beside.c_str(), p_File) == 0;
        _exit(swapped ? 0 : 1);
    }
    int status = 0;
    if (pid > 0) (void)waitpid(pid, &status, 0);
    record(pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "Swapped" : "NotSwapped");
}

// Tells the test it got here, then waits until the test lets it go on.
void handshake() {
    const std::string ready = env("TRKTEST_READY");
    const std::string go = env("TRKTEST_GO");
    if (ready.empty() || go.empty()) return;
    const int out = open(ready.c_str(), O_WRONLY | O_CLOEXEC);
    if (out >= 0) {
        (void)!write(out, "ready\n", 6);
        close(out);
    }
    const int in = open(go.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char buf[64];
    while (read(in, buf, sizeof buf) > 0) {
    }
    close(in);
}

JexResultT chosenResult() {
    const std::string text = env("TRKTEST_RESULT");
    return text.empty() ? 0 : static_cast<JexResultT>(static_cast<int>(std::strtoul(text.c_str(), nullptr, 0)));
}

class TestTrackerT final : public JexSXTTrackerI {
  public:
    explicit TestTrackerT(JexSXTTrackerI* p_Inner) : m_inner(p_Inner) {}

    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_Out) override {
        if (same(p_Iid, IID_JexSXTTracker) || same(p_Iid, c_IUnknown)) {
            *p_Out = static_cast<JexSXTTrackerI*>(this);
            AddRef();
            return 0;
        }
        *p_Out = nullptr;
        return static_cast<JexResultT>(static_cast<int>(0x80000003u));
    }
    JexLongT AddRef() override { return ++m_count; }
    JexLongT Release() override {
        const JexLongT left = --m_count;
        if (left == 0) {
            record("Release");
            if (m_inner != nullptr) m_inner->Release();
            delete this;
        }
        return left;
    }

    JexResultT Run(JexSXContextI* p_Context, int* p_ExitCode) override {
        record("Run");
        if (m_inner != nullptr) return m_inner->Run(p_Context, p_ExitCode);
        handshake();
        const JexResultT result = chosenResult();
        *p_ExitCode = static_cast<int>(result);
        return result;
    }
    JexResultT PostLoadPreferences(JexSXContextI* p_Context) override {
        record("PostLoadPreferences");
        return m_inner != nullptr ? m_inner->PostLoadPreferences(p_Context) : 0;
    }
    JexResultT TrackHardware(JexSXTInventoryI* p_Inventory, JexSXContextI* p_Context) override {
        record("TrackHardware");
        if (m_inner == nullptr) return 0;
        handshake();
        return m_inner->TrackHardware(p_Inventory, p_Context);
    }
    JexResultT TrackKeys(JexSXTInventoryI* p_Inventory, JexSXContextI* p_Context) override {
        return m_inner != nullptr ? m_inner->TrackKeys(p_Inventory, p_Context) : 0;
    }
    JexResultT TrackPackages(JexSXTInventoryI* p_Inventory, JexSXContextI* p_Context) override {
        return m_inner != nullptr ? m_inner->TrackPackages(p_Inventory, p_Context) : 0;
    }
    JexResultT TrackContents(JexSXTInventoryI* p_Inventory, JexSXContextI* p_Context) override {
        return m_inner != nullptr ? m_inner->TrackContents(p_Inventory, p_Context) : 0;
    }
    JexResultT TrackContent(JexSXTInventoryEntityI* p_Entity, JexSXContextI* p_Context,
                            TrkResultE* p_Result) override {
        return m_inner != nullptr ? m_inner->TrackContent(p_Entity, p_Context, p_Result) : 0;
    }
    JexResultT GenerateInventory(JexSXTInventoryI* p_Inventory, char* p_File,
                                 JexSXContextI* p_Context) override {
        const JexResultT result = m_inner != nullptr ? m_inner->GenerateInventory(p_Inventory, p_File, p_Context) : 0;
        swapAsNobody(p_File);
        return result;
    }
    JexResultT UploadInventory(char* p_File, JexSXContextI* p_Context) override {
        return m_inner != nullptr ? m_inner->UploadInventory(p_File, p_Context) : 0;
    }
    JexResultT UploadInventoryCurl(char* p_Path, char* p_File) override {
        return m_inner != nullptr ? m_inner->UploadInventoryCurl(p_Path, p_File) : 0;
    }
    JexResultT SetOuter(JexSXTTrackerI*) override { return 0; }
    JexResultT Register(ComRegistryI* p_Registry) override {
        record("Register");
        return m_inner != nullptr ? m_inner->Register(p_Registry) : 0;
    }

  private:
    ~TestTrackerT() = default;
    JexLongT m_count = 0;
    JexSXTTrackerI* m_inner;
};

// The program's own tracker, made by its name, with this one as its outer.
JexSXTTrackerI* makeDefault() {
    ComNameRegistryI* names = nullptr;
    s_registry->QueryInterface(IID_ComNameRegistry, reinterpret_cast<void**>(&names));
    if (names == nullptr) return nullptr;
    char name[] = "TrackerDefault";
    char* text = name;
    IUnknown* made = nullptr;
    names->GetInstance(text, IID_JexSXTTracker, &made);
    names->Release();
    return static_cast<JexSXTTrackerI*>(made);
}

class FactoryT : public IClassFactory {
  public:
    JexResultT QueryInterface(const JEXGUID&, void** p_Out) override {
        *p_Out = this;
        return 0;
    }
    JexLongT AddRef() override { return 2; }
    JexLongT Release() override { return 1; }
    JexResultT CreateInstance(IUnknown*, const JEXGUID& p_Iid, void** p_Out) override {
        JexSXTTrackerI* inner = nullptr;
        if (env("TRKTEST_BIND") == "wrap") {
            inner = makeDefault();
            if (inner == nullptr) return static_cast<JexResultT>(static_cast<int>(0x80000005u));
        }
        TestTrackerT* tracker = new TestTrackerT(inner);
        if (inner != nullptr) inner->SetOuter(tracker);
        const JexResultT result = tracker->QueryInterface(p_Iid, p_Out);
        if (result != 0) {
            tracker->AddRef();
            tracker->Release();
        }
        return result;
    }
    JexResultT LockServer(JexBooleanT) override { return 0; }
};

FactoryT s_factory;
unsigned long s_handle = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleInitialize(ComRegistryI* p_Registry) {
    s_registry = p_Registry;
    const std::string bind = env("TRKTEST_BIND");
    if (bind.empty()) return 0;
    ComNameRegistryI* names = nullptr;
    p_Registry->QueryInterface(IID_ComNameRegistry, reinterpret_cast<void**>(&names));
    if (names == nullptr) return toJexResult(0x80000001u);
    char name[] = "Tracker";
    if (bind == "nobody") {
        names->RegisterClassName(name, c_UnservedClass);
    } else {
        p_Registry->RegisterClassObject(c_TestTrackerClass, &s_factory, &s_handle);
        names->RegisterClassName(name, c_TestTrackerClass);
    }
    names->Release();
    return 0;
}

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleFinalize(ComRegistryI*) { return 0; }
