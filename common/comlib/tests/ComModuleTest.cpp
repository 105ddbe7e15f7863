// Plug-in modules loaded by real dlopen through the registry, and the
// registry of a second shared library.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/tests/ComTraceCapture.h"
#include "common/comlib/tests/TestFactory.h"

namespace {

constexpr JEXGUID CLSID_PluginThing = {0x9106A001, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// Copies of the built modules in a private directory, loadable by the checks.
class ComModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        chmod(m_Dir.path().c_str(), 0700);
        for (const char* name : {"full", "init", "none"}) {
            copy(std::string(COM_TEST_MODULE_DIR) + "/libcom_plugin_" + name + ".so", name);
        }
        ASSERT_EQ(ComRegistryC::DeviceInitialize(nullptr, ~JexLongT{0}), 0);
        ASSERT_EQ(ComRegistryC::Instance()->QueryInterface(IID_ComNameRegistry, &m_Names), 0);
    }
    void TearDown() override {
        names()->Release();
        EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
        EXPECT_EQ(ComRegistryC::s_InstanceP, nullptr);
    }
    void copy(const std::string& from, const std::string& name) {
        const std::string to = m_Dir.file(name + ".so");
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        chmod(to.c_str(), 0755);
    }
    StringC module(const char* name) { return StringC(m_Dir.file(name).c_str(), "utf8"); }
    ComNameRegistryI* names() { return static_cast<ComNameRegistryI*>(m_Names); }
    JexGuidT tracker() {
        char name[] = "Tracker";
        JexGuidT clsid = GUID_NULL;
        (void)names()->FindCLSID(name, &clsid);
        return clsid;
    }

    cmntest::TempDirT m_Dir;
    void* m_Names = nullptr;
};

TEST_F(ComModuleTest, ModuleWithBothEntries) {
    char name[] = "Tracker";
    ASSERT_EQ(names()->RegisterClassName(name, comtest::CLSID_TestObject), 0);
    ComModuleC* m = nullptr;
    ASSERT_EQ(ComRegistryC::RegisterModule(module("full"), &m), 0);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(tracker() == CLSID_PluginThing);
    IUnknown* thing = nullptr;
    ASSERT_EQ(names()->GetInstance(name, IID_IUnknown, &thing), 0);
    thing->Release();
    EXPECT_EQ(ComRegistryC::UnRegisterModule(m), 0);
    IClassFactory* f = nullptr;
    EXPECT_EQ(ComRegistryC::Instance()->GetClassObject(CLSID_PluginThing, &f),
              toJexResult(0x80000005u));
}

TEST_F(ComModuleTest, MissingEntriesAndFiles) {
    ComModuleC* m = nullptr;
    EXPECT_EQ(ComRegistryC::RegisterModule(module("init"), &m), 0);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(tracker() == CLSID_PluginThing);  // the initialise entry ran
    // No finalise entry: the module is unloaded all the same.
    EXPECT_EQ(ComRegistryC::UnRegisterModule(m), toJexResult(0x80000001u));
    EXPECT_EQ(ComRegistryC::RegisterModule(module("none"), &m), toJexResult(0x80000001u));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ComRegistryC::UnRegisterModule(m), toJexResult(0x80000001u));
    m = reinterpret_cast<ComModuleC*>(1);
    EXPECT_EQ(ComRegistryC::RegisterModule(module("absent"), &m), toJexResult(0x80000001u));
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(ComRegistryC::UnRegisterModule(nullptr), 0);
}

TEST_F(ComModuleTest, UnsafeModulesAreRefused) {
    comtest::ComTraceCaptureC capture;
    chmod(m_Dir.file("full.so").c_str(), 0777);
    ComModuleC* m = reinterpret_cast<ComModuleC*>(1);
    EXPECT_EQ(ComRegistryC::RegisterModule(module("full"), &m), toJexResult(0x80000001u));
    EXPECT_EQ(m, nullptr);
    EXPECT_FALSE(tracker() == CLSID_PluginThing);
    chmod(m_Dir.file("full.so").c_str(), 0755);
    chmod(m_Dir.path().c_str(), 0777);
    EXPECT_EQ(ComRegistryC::RegisterModule(module("full"), &m), toJexResult(0x80000001u));
    chmod(m_Dir.path().c_str(), 0700);
    EXPECT_EQ(ComRegistryC::RegisterModule(StringC("full", "utf8"), &m), toJexResult(0x80000001u));
    int refused = 0;
    for (const std::string& t : capture.texts()) {
        refused += t.find(" refused: ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refused, 3);
}

TEST_F(ComModuleTest, RegisteredModuleKeepsTheRegistryAlive) {
    ComModuleC* m = nullptr;
    ASSERT_EQ(ComRegistryC::RegisterModule(module("init"), &m), 0);
    EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
    EXPECT_NE(ComRegistryC::s_InstanceP, nullptr);
    EXPECT_EQ(ComRegistryC::UnRegisterModule(m), toJexResult(0x80000001u));
    // Back to the fixture's state: one DeviceInitialize outstanding.
    ASSERT_EQ(ComRegistryC::DeviceInitialize(nullptr, 0), 0);
}

TEST(ComOwnRegistryTest, EachSharedLibraryHasItsOwn) {
    // Kept mapped after the test: the library's function-local statics
    // would otherwise show as leaks once its code is gone.
    void* pin = dlopen(COM_TEST_MODULE_DIR "/libcom_own_registry.so", RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(pin, nullptr) << dlerror();
    DynLoadC lib(StringC(COM_TEST_MODULE_DIR "/libcom_own_registry", "utf8"), 1);
    ASSERT_TRUE(lib.Connected()) << DynLoadC::LastError();
    typedef ComRegistryI* (*OwnT)();
    OwnT own = reinterpret_cast<OwnT>(lib.AddressOfProcedure("ComTestOwnRegistry"));
    ASSERT_NE(own, nullptr);
    ComRegistryI* theirs = own();
    ComRegistryI* ours = ComRegistryC::Instance();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, ours);
    EXPECT_EQ(own(), theirs);
    typedef bool (*EndT)();
    EndT end = reinterpret_cast<EndT>(lib.AddressOfProcedure("ComTestEndOwnRegistry"));
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end());
    EXPECT_EQ(ComRegistryC::s_InstanceP, ours);  // ours is untouched
    ASSERT_EQ(ComRegistryC::DeviceInitialize(nullptr, 0), 0);
    EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
    EXPECT_EQ(ComRegistryC::s_InstanceP, nullptr);
}

}  // namespace
