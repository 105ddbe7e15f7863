// The hardware tracking driver over the real configuration store, the
// component registry and the log manager, with test providers registered
// by name through the factory template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/comlib/ComRegistryC.h"
#include "common/comlib/ComServerC.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/JexStringTC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/TestData.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/JexSXTCIMProviderI.h"
#include "tracker/trklib/TrkHWFactoryM.h"
#include "tracker/trklib/TrkHardwareFactories.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkTrackUnixHardwareC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::u8;
using testsupport::runTool;

namespace {

// What the test providers saw while the driver ran them.
struct SeenT {
    // One entry for each call in the order made, such as "plain:TQM_Plain".
    std::vector<std::string> m_Calls;
    // LC_ALL as the plain provider found it, which may differ from its value before and after the
    // run.
    std::string m_LcAll;
    std::string m_Params;
};

// The factories create the providers, so a test holds no pointer to them; this one shared record
// is how they report back.
SeenT& seen() {
    static SeenT s_seen;
    return s_seen;
}

// An unset variable gives "<unset>", so a test can tell it from one set to an empty text.
std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "<unset>";
}

// A component of its own counting (not HWClass_Unix's) answering I as iid.
template <class I, const JEXGUID& Iid>
class OwnCountingM : public I {
public:
    // Release deletes through this class, so the destructor must be virtual for the members of the
    // derived provider to be destroyed.
    virtual ~OwnCountingM() {}
    // Answers IUnknown and the one interface given as Iid, with a new reference for the caller.
    // Any other id leaves *out null and returns an error.
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == Iid) {
            *out = static_cast<I*>(this);
            AddRef();
            return 0;
        }
        return toJexResult(c_errNoInterface);
    }
    // Every reference is counted twice, here and in ComServerCounterC, and Release undoes both. A
    // reference that is never given back therefore shows in the shared counter as well.
    JexLongT AddRef() override {
        ComServerCounterC::Increment();
        return ++m_Count;
    }
    JexLongT Release() override {
        ComServerCounterC::Decrement();
        // The new count is kept in a local variable because m_Count no longer exists once the
        // object has deleted itself.
        const JexLongT left = --m_Count;
        if (left == 0) delete this;
        return left;
    }
    // Starts at 0, so a new object belongs to nobody until the first AddRef.
    JexLongT m_Count = 0;
};

// Writes the properties the sort and the empty-value rule are about.
class PlainHWC : public OwnCountingM<HWClassI, IID_TQMHWClass> {
public:
    // Records the class name, the locale and the parameters it was given, changes PATH behind the
    // driver's back, and then adds a single instance.
    JexResultT GetInventory(HWInstanceArray& all, StringC cls, const PropertyMap& params) override {
        seen().m_Calls.push_back("plain:" + bytes(cls));
        seen().m_LcAll = envText("LC_ALL");
        // The key array is handed over to the caller, which has to delete it.
        ArrayM<StringC>* keys = params.keys();
        std::vector<std::string> names;
        for (size_t i = 0; i < keys->size(); ++i) {
            names.push_back(bytes((*keys)[i]) + "=" + bytes(params.get((*keys)[i])));
        }
        delete keys;
        // Sorting makes m_Params independent of the order in which the map returns its keys.
        std::sort(names.begin(), names.end());
        seen().m_Params.clear();
        for (const std::string& n : names) seen().m_Params += n + ";";
        (void)setenv("PATH", "/changed/by/provider", 1);
        // The evidence is left empty here; the saved element is expected to say "OS API" in its
        // place.
        HWInstanceRef i = new HWInstance(cls, u8("plain0"), StringC());
        // In byte order these become Caption, Name, Version, name2, since capitals sort before
        // small letters. Empty is there to show that a property without a value is not written.
        const char* props[][2] = {{"Version", "1.0"}, {"name2", "n2"}, {"Caption", "cap"},
                                  {"Name", "plain0"}, {"Empty", ""}};
        for (auto& p : props) i->AddProperty(u8(p[0]), u8(p[1]));
        all.add(i);
        return 0;
    }
    JexResultT PopulateInstance(HWInstanceRef) override { return 0; }
};

// Appends one instance with evidence of its own, then fails as its tool
// does.
class FailingHWC : public HWClass_Unix {
public:
    JexResultT GetInventory(HWInstanceArray& all, StringC cls, const PropertyMap&) override {
        seen().m_Calls.push_back("failing:" + bytes(cls));
        // The instance is added before the command fails, so the driver receives an error and a
        // filled array together.
        all.add(new HWInstance(cls, u8("half"), u8("Tool")));
        StringArrayC out;
        // The shell writes two lines to standard error and ends with status 3. The log test
        // expects them joined as "no table found; more", with the outer blanks cut off.
        return AsFailure(RunCommand(
            hwtest::command({"/bin/sh", "-c", "echo '  no table found ' >&2; echo more >&2; exit 3"}), out));
    }
};

// Writes its element into the document itself.
class SelfTrackingC : public OwnCountingM<JexSXTCIMProviderI, IID_JexSXTCIMProvider> {
public:
    // The name is kept in m_Class because Track receives no class name of its own, so this call
    // has to come first.
    JexResultT SetClassName(char* cls) override {
        m_Class = cls;
        seen().m_Calls.push_back(std::string("self-name:") + cls);
        return 0;
    }
    // Adds its element straight to the inventory's root instead of returning instances, so the
    // element is in the document before the driver writes what the other providers returned.
    JexResultT Track(JexSXTInventoryI* inv, JexSXTTrackerI*, JexSXContextI*) override {
        seen().m_Calls.push_back("self-track:" + m_Class);
        JexSXTInventoryEntityI* rootI = nullptr;
        // The root comes with a reference that must be released, and so does the element that
        // AddClass returns when it is not null.
        inv->GetRootEntity(&rootI);
        TrkInventoryEntityC* root = TrkInventoryEntityC::FromInterface(rootI);
        TrkInventoryEntityC* e = TrkTrackC::AddClass(root, u8(m_Class.c_str()), u8("self0"), u8("Agent"));
        if (e != nullptr) e->Release();
        rootI->Release();
        return 0;
    }
    std::string m_Class;
};

// A string literal cannot be a template argument, so the names and the description are arrays with
// static storage.
inline constexpr char c_plainName[] = "TestPlain";
inline constexpr char c_failName[] = "TestFailing";
inline constexpr char c_selfName[] = "TestSelf";
inline constexpr char c_desc[] = "Jex.Sx.Tracker.Test.1";
typedef TrkHWFactoryM<PlainHWC, c_plainName, c_desc> PlainFactoryT;
typedef TrkHWFactoryM<FailingHWC, c_failName, c_desc> FailingFactoryT;
typedef TrkHWFactoryM<SelfTrackingC, c_selfName, c_desc> SelfFactoryT;

const JEXGUID c_plainId = {0x11111111, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
const JEXGUID c_failId = {0x11111111, 1, 1, {1, 1, 1, 1, 1, 1, 1, 2}};
const JEXGUID c_selfId = {0x11111111, 1, 1, {1, 1, 1, 1, 1, 1, 1, 3}};

// Registers the three test providers once per process.
void registerTestProviders() {
    static ComObjectEntryC plain(c_plainId, &PlainFactoryT::Clone);
    static ComObjectEntryC failing(c_failId, &FailingFactoryT::Clone);
    static ComObjectEntryC self(c_selfId, &SelfFactoryT::Clone);
    // The null pointer at the end stops the loop below.
    static ComObjectEntryC* table[] = {&plain, &failing, &self, nullptr};
    static bool done = false;
    if (done) return;
    done = true;
    ComRegistryI* registry = ComRegistryC::Instance();
    ComServerC server(table);
    (void)server.Register(registry);
    void* out = nullptr;
    // The name registry is a further interface of the same registry object, with a reference of
    // its own that is released at the end.
    ASSERT_EQ(0, registry->QueryInterface(IID_ComNameRegistry, &out));
    ComNameRegistryI* names = static_cast<ComNameRegistryI*>(out);
    for (ComObjectEntryC** e = table; *e != nullptr; ++e) {
        JexStringTC name((*e)->m_Instance->GetName(), JexStringTC::IN_PARAM);
        // Ties the factory's name, such as TestPlain, to its class id. This is the name that a
        // "provider=" entry uses.
        EXPECT_EQ(0, names->RegisterClassName(name.value(), (*e)->m_CLSID));
    }
    names->Release();
}

// Shared by all the tests and never deleted, so the context can go on using it after a fixture has
// ended.
env_EnvironmentC& baseEnv() {
    static env_EnvironmentC* env = new env_EnvironmentC();
    return *env;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestProviders();
        seen() = SeenT();
        // Each test logs to a file in its own directory, so a manager left from the test before
        // has to go before the variables are set.
        log_LogManagerC::ReleaseInstance(true);
        // The null value stands for the path of this test's log file, which is known only at run
        // time.
        const char* vars[][2] = {{"LogFile", nullptr}, {"LogModules", "default"},
                                 {"LogLevel", "A-z"}, {"LogFlags", "0"}};
        m_Log = m_Dir.file("sx.log");
        for (auto& v : vars) {
            baseEnv().Get(env_EnvOptsC(u8(v[0]), 0)).Set(u8(v[1] != nullptr ? v[1] : m_Log.c_str()));
        }
        SXContextC::Current().SetEnv(baseEnv());
        // Counted once the log and the environment an earlier test may have
        // left are released: only what this test makes is compared.
        m_Start = trktest::liveObjects();
        m_Doc = new TrkInventoryC;
        m_Doc->AddRef();
    }
    // The document and the log manager are given up before the comparison; a reference a test has
    // kept then shows as a difference from m_Start.
    void TearDown() override {
        m_Doc->Release();
        log_LogManagerC::ReleaseInstance(true);
        EXPECT_EQ(m_Start, trktest::liveObjects());
    }

    // The machine hive's configuration; hardware holds the text after the
    // Hardware key's own section (none when null).
    void configure(const char* hardware, bool whole = false) {
        // Counts over the whole process, so each call of configure writes a file with a new name,
        // even within one test.
        static int s_files = 0;
        const std::string path = m_Dir.file("machine" + std::to_string(++s_files) + ".ini");
        // The section above Hardware is present in each file, so a null argument leaves just the
        // Hardware key missing.
        std::string text = "[Corvane\\Tracker\\CurrentVersion]\nx=1\n";
        // With whole set, the text brings its own section headings and is added as it stands.
        if (whole) {
            text += hardware;
        } else if (hardware != nullptr) {
            text += "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware]\n" + std::string(hardware);
        }
        ASSERT_TRUE(cmntest::writeFile(path, text));
        // Emptying the log lets each round of a loop see only its own messages.
        ASSERT_TRUE(cmntest::writeFile(m_Log, ""));
        // The file is attached below the vendor's key in the machine hive, so its section names
        // continue that path.
        ASSERT_EQ(0, getConfiguration(1)->registry()->AddIniFile(
                         u8(path.c_str()), u8("HKEY_LOCAL_MACHINE"), u8("Software\\Corvane Corp")));
    }

    JexResultT track() {
        TrkTrackUnixHardwareC driver;
        const JexResultT r = driver.Track(m_Doc, nullptr, nullptr);
        // The log manager is released before returning, so that log() reads the file after the
        // manager has finished with it.
        log_LogManagerC::ReleaseInstance(true);
        return r;
    }

    std::string saved() {
        const std::string path = m_Dir.file("inventory.xml");
        const FileNameC file(u8(path.c_str()));
        EXPECT_EQ(0, XmlSaveFile(&file, m_Doc));
        EXPECT_TRUE(trktest::wellFormed(path)) << cmntest::readFile(path);
        return cmntest::readFile(path);
    }
    std::string log() const { return cmntest::readFile(m_Log); }

    long m_Start = 0;
    cmntest::TempDirT m_Dir;
    std::string m_Log;
    TrkInventoryC* m_Doc = nullptr;
};

// Left open at the end: classKey adds the class name and the closing bracket.
const char c_section[] = "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\";

std::string classKey(const char* cls, const char* values) {
    return std::string(c_section) + cls + "]\n" + values;
}

TEST_F(DriverTest, TheKeyPathNamesTheProductAndTheSystem) {
    TrkTrackUnixHardwareC driver;
    EXPECT_EQ("Software\\Corvane Corp\\Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware",
              bytes(driver.PlatformRegistryKey()));
}

// A missing Hardware key is worth a warning, an empty one is not. In the third case one class has
// no provider entry and the other an empty one; both are passed over without a message, a call or
// an element.
TEST_F(DriverTest, MissingOrEmptyConfigurationWritesNothing) {
    struct CaseT {
        const char* hardware;
        bool warned;
    } cases[] = {
        {nullptr, true},
        {"", false},
        {"y=1\n[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\TQM_A]\nOption=1\n"
         "[Corvane\\Tracker\\CurrentVersion\\Linux\\Hardware\\TQM_B]\nprovider=\n",
         false},
    };
    for (const CaseT& c : cases) {
        configure(c.hardware);
        EXPECT_EQ(0, track());
        const std::string text = saved();
        EXPECT_EQ(std::string::npos, text.find("<Hardware")) << text;
        const std::string logged = log();
        EXPECT_EQ(c.warned,
                  logged.find("WARNING: Registry key 'Software\\Corvane Corp\\Corvane\\Tracker\\"
                              "CurrentVersion\\Linux\\Hardware' could not be opened") !=
                      std::string::npos)
            << logged;
        EXPECT_EQ(std::string::npos, logged.find("provider for")) << logged;
        EXPECT_TRUE(seen().m_Calls.empty());
    }
}

TEST_F(DriverTest, ClassesRunInOrderAndTheirInstancesAreWrittenSortedAfterTheLast) {
    const std::string hw = "y=1\n" + classKey("TQM_Plain", "provider=TestPlain\nOption=a\nOther=b\n") +
                           classKey("TQM_Missing", "provider=NoSuchProvider\n") +
                           classKey("TQM_Self", "provider=TestSelf\n") +
                           classKey("TQM_Failing", "provider=TestFailing\n");
    configure(hw.c_str());
    // The driver is expected to switch LC_ALL to "C" while the providers run and then put back
    // what it found.
    setenv("LC_ALL", "de_DE", 1);
    const std::string path = envText("PATH");
    EXPECT_EQ(0, track());
    EXPECT_EQ("de_DE", envText("LC_ALL"));
    // PlainHWC changed PATH during the run, so equal values show that the driver restored it.
    EXPECT_EQ(path, envText("PATH"));
    EXPECT_EQ("C", seen().m_LcAll);
    // The provider entry itself is not passed on as a parameter.
    EXPECT_EQ("Option=a;Other=b;", seen().m_Params);
    // TQM_Missing leaves no call behind, and its failure to load does not keep the two classes
    // after it from running.
    const std::vector<std::string> calls = {"plain:TQM_Plain", "self-name:TQM_Self",
                                            "self-track:TQM_Self", "failing:TQM_Failing"};
    EXPECT_EQ(calls, seen().m_Calls);

    const std::string text = saved();
    const size_t self = text.find("<Hardware Class=\"TQM_Self\" Name=\"self0\" Evidence=\"Agent\"/>");
    const size_t plain = text.find(
        "<Hardware Class=\"TQM_Plain\" Name=\"plain0\" Evidence=\"OS API\">\n"
        "\t\t<Property Name=\"Caption\" Value=\"cap\"/>\n"
        "\t\t<Property Name=\"Name\" Value=\"plain0\"/>\n"
        "\t\t<Property Name=\"Version\" Value=\"1.0\"/>\n"
        "\t\t<Property Name=\"name2\" Value=\"n2\"/>\n"
        "\t</Hardware>");
    // The instance added before the failure is still written.
    const size_t failing = text.find("<Hardware Class=\"TQM_Failing\" Name=\"half\" Evidence=\"Tool\"/>");
    EXPECT_NE(std::string::npos, self) << text;
    EXPECT_NE(std::string::npos, plain) << text;
    EXPECT_NE(std::string::npos, failing) << text;
    // The self-tracking class ran second but stands first, because it wrote its element during the
    // run. The instances of the other two were written after the last class, in the order their
    // classes ran.
    EXPECT_LT(self, plain);
    EXPECT_LT(plain, failing);
    EXPECT_EQ(std::string::npos, text.find("Empty"));

    const std::string logged = log();
    for (const char* line : {"Loaded TestPlain provider for TQM_Plain class",
                             "Failed to load NoSuchProvider provider for TQM_Missing class: error 0x80000005",
                             "Loaded TestSelf provider for TQM_Self class",
                             "WARNING: The TestFailing provider of the TQM_Failing class failed: error 0xe0bd0141\n"}) {
        EXPECT_NE(std::string::npos, logged.find(line)) << line << "\n" << logged;
    }
    // The next line says which command failed and what it said.
    const size_t warning = logged.find("failed: error 0xe0bd0141\n");
    // The text searched for is 25 characters long including its newline, so this search begins on
    // the following line and finds the end of it.
    const size_t next = logged.find('\n', warning + 25);
    EXPECT_NE(std::string::npos, logged.find("Cause: '/bin/sh' ended with exit status 3: no table found; more\n", warning));
    EXPECT_LT(logged.find("Cause: '/bin/sh'", warning), next) << logged;
}

TEST_F(DriverTest, AnUnsetLocaleComesBackSetAndEmpty) {
    configure(classKey("TQM_Plain", "provider=TestPlain\n").c_str());
    unsetenv("LC_ALL");
    EXPECT_EQ(0, track());
    EXPECT_EQ("", envText("LC_ALL"));
    EXPECT_EQ("C", seen().m_LcAll);
    // Removes the empty value the driver left behind, so that later tests start without LC_ALL.
    unsetenv("LC_ALL");
}

TEST_F(DriverTest, TheSampleLinuxConfigurationGivesAWholeInventory) {
    configure(cmntest::readFile(testsupport::testDataDir() + "/linux-hardware.ini").c_str(), true);
    const std::string path = m_Dir.file("whole.xml");
    // The SMBIOS reader reads once per process: the run has a child of its own.
    const cmntest::ChildResultT child = cmntest::runChild(m_Dir.path(), "", [this, &path]() {
        // The exit codes 1, 2 and 3 tell whether the registration, the run or the saving failed.
        // The child hands its results back through the saved file and the log.
        if (TrkRegisterHardwareProviders(ComRegistryC::Instance()) != 0) return 1;
        if (track() != 0) return 2;
        const FileNameC file(u8(path.c_str()));
        return XmlSaveFile(&file, m_Doc) == 0 ? 0 : 3;
    });
    ASSERT_TRUE(child.m_exited);
    ASSERT_EQ(0, child.m_code);
    EXPECT_TRUE(trktest::wellFormed(path));
    const std::string text = cmntest::readFile(path);
    const size_t first = text.find("<Hardware ");
    // Both searches must stop at the same place, which makes the computer system the first
    // hardware element of the document.
    EXPECT_EQ(first, text.find("<Hardware Class=\"TQM_ComputerSystem\"")) << text.substr(0, 2000);
    for (const char* cls : {"TQM_Processor", "TQM_PhysicalMemory", "TQM_OperatingSystem",
                            "TQM_NetworkAdapterConfiguration", "TQM_SystemEnclosure", "TQM_Process"}) {
        EXPECT_NE(std::string::npos, text.find(std::string("Class=\"") + cls + "\"")) << cls;
    }
    const std::string logged = log();
    EXPECT_NE(std::string::npos,
              logged.find("Loaded UnixIBMDB2 provider for TQM_IBM_DB2 class"))
        << logged;
    // The same tool is tried here to learn what to expect. Where it fails, there must be no BIOS
    // element but a warning with its cause; where it works, this branch checks nothing.
    if (runTool({"/usr/sbin/dmidecode", "-s", "bios-vendor"}).m_status != 0) {
        EXPECT_EQ(std::string::npos, text.find("Class=\"TQM_BIOS\""));
        EXPECT_NE(std::string::npos,
                  logged.find("WARNING: The LinuxBIOS provider of the TQM_BIOS class failed"))
            << logged;
        EXPECT_NE(std::string::npos, logged.find("Cause: '/usr/sbin/dmidecode' ended with exit status")) << logged;
    }
}

}  // namespace
