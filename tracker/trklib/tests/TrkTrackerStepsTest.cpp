// test-unit: alone (file-local names shared with other tests)
// The steps of a run as a plug-in's outer tracker sees them, the start
// window, cancellation, the seal in the kept file (checked with openssl),
// and the Unix tracker's own steps, registration and factory.
#include <filesystem>
#include <string>
#include <vector>

#include "common/comlib/ComRegistryC.h"
#include "common/error/api/ResultCodes.h"
#include "lodlib/OSDCacheSummaryC.h"
#include "lodlib/tests/LodSemaphores.h"
#include "seclib/tests/SecTestSupport.h"
#include "tracker/trklib/MD5CPP.h"
#include "tracker/trklib/tests/SoftwareScanSupport.h"
#include "tracker/trklib/tests/TrkRunFixture.h"

using trktest::bytes;
using trktest::u8;

namespace {

// Checks which steps a run asks of its tracker and what it leaves on disk and in the log. runOuter
// puts a recording tracker around a packages tracker and starts Run on the inner one, which calls
// its steps back on the wrapper; the joined step names are what those tests compare. Tests about
// file content mostly use the fixture's run() and then read the kept inventory or the file sent.
// Settings stay in force from one run to the next within a test, so later runs there build on
// earlier ones and the order matters.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A plug-in's tracker wrapping the program's own: every slot is recorded
// and passed on, except the uploads, which only record their arguments.
class RecordingOuterC : public JexSXTTrackerI {
public:
    RecordingOuterC() {
        // The count goes to 1 first because the inner tracker receives this object while it is
        // still being built: a matching AddRef and Release from there would otherwise bring the
        // count back to 0 and delete it.
        AddRef();  // held while the inner tracker is made
        m_Inner = new trktest::PackagesTrackerC(this);
        m_Inner->AddRef();
        // Set directly, since Release() would reach 0 and delete the object. The creator therefore
        // starts with no reference and must call AddRef itself, as runOuter does.
        m_RefCount = 0;
    }
    virtual ~RecordingOuterC() { m_Inner->Release(); }
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override {
        // Answers with the wrapper, not the inner tracker, so a caller that asks for the interface
        // still goes through the recording slots.
        if (iid == IID_JexSXTTracker || iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return 0;
        }
        *out = nullptr;
        return toJexResult(c_errNoInterface);
    }
    JexLongT AddRef() override { return ++m_RefCount; }
    JexLongT Release() override {
        // The new count is kept in a local because m_RefCount is gone once the object has deleted
        // itself.
        const JexLongT left = --m_RefCount;
        if (left == 0) delete this;
        return left;
    }
    // Not recorded: the list holds only the steps that the inner tracker's Run asks of its outer
    // tracker.
    JexResultT Run(JexSXContextI* c, int* e) override { return m_Inner->Run(c, e); }
    JexResultT PostLoadPreferences(JexSXContextI* c) override {
        return m_Inner->PostLoadPreferences(c);
    }
    JexResultT TrackHardware(JexSXTInventoryI* i, JexSXContextI* c) override {
        m_Calls.push_back("TrackHardware");
        return m_Inner->TrackHardware(i, c);
    }
    JexResultT TrackKeys(JexSXTInventoryI* i, JexSXContextI* c) override {
        m_Calls.push_back("TrackKeys");
        return m_Inner->TrackKeys(i, c);
    }
    JexResultT TrackPackages(JexSXTInventoryI* i, JexSXContextI* c) override {
        m_Calls.push_back("TrackPackages");
        // Cancels before the step is passed on, so the request arrives in the middle of a run that
        // has already recorded its earlier steps.
        if (m_CancelInPackages) TrkTrackerGUIC::CancelFunction();
        return m_Inner->TrackPackages(i, c);
    }
    JexResultT TrackContents(JexSXTInventoryI* i, JexSXContextI* c) override {
        m_Calls.push_back("TrackContents");
        return m_Inner->TrackContents(i, c);
    }
    JexResultT TrackContent(JexSXTInventoryEntityI* e, JexSXContextI* c, TrkResultE* r) override {
        return m_Inner->TrackContent(e, c, r);
    }
    JexResultT GenerateInventory(JexSXTInventoryI* i, char* f, JexSXContextI* c) override {
        m_Calls.push_back("GenerateInventory");
        // The call is recorded before it fails, and the inner tracker never gets to write the
        // inventory.
        if (m_FailGenerate) return toJexResult(0xE0BD0032);
        return m_Inner->GenerateInventory(i, f, c);
    }
    JexResultT UploadInventory(char* f, JexSXContextI*) override {
        // The path is appended as it comes, so an empty one leaves "UploadInventory " with a
        // trailing space, which one test expects. It must not be null.
        m_Calls.push_back(std::string("UploadInventory ") + f);
        return 0;
    }
    JexResultT UploadInventoryCurl(char* p, char* n) override {
        m_Calls.push_back(std::string("UploadInventoryCurl ") + p + " " + n);
        return 0;
    }
    JexResultT SetOuter(JexSXTTrackerI* o) override { return m_Inner->SetOuter(o); }
    JexResultT Register(ComRegistryI* r) override { return m_Inner->Register(r); }

    JexLongT m_RefCount = 0;
    trktest::PackagesTrackerC* m_Inner = nullptr;
    std::vector<std::string> m_Calls;
    bool m_CancelInPackages = false;
    bool m_FailGenerate = false;
};

class StepsTest : public trktest::RunFixture {
protected:
    // The slots the outer tracker saw in one run, joined by ",".
    std::string runOuter(JexResultT* result = nullptr, bool cancel = false, bool failGenerate = false) {
        RecordingOuterC* outer = new RecordingOuterC();
        // This is the only reference runOuter holds; the Release at the end gives it back.
        outer->AddRef();
        outer->m_CancelInPackages = cancel;
        outer->m_FailGenerate = failGenerate;
        int exitCode = -1;
        const JexResultT r = outer->Run(m_Context, &exitCode);
        if (result != nullptr) *result = r;
        std::string calls;
        // Joins without a leading comma: "TrackKeys" and "TrackPackages" become
        // "TrackKeys,TrackPackages". A run refused before its first step gives an empty string.
        // The names are copied out before Release, which may destroy the list.
        for (const std::string& c : outer->m_Calls) calls += (calls.empty() ? "" : ",") + c;
        outer->Release();
        return calls;
    }
};

// One row: the text of four settings and the joined step names expected from them. hardware and
// userHardware are separate settings, and userFiles goes to TrackFilesInUserInventory.
struct KindCaseT {
    const char* type;
    const char* hardware;
    const char* userHardware;
    const char* userFiles;
    const char* calls;
};

TEST_F(StepsTest, TheOuterTrackerGetsEveryStepTheInventoryKindAsks) {
    // The rows show which settings count for which kind. A machine inventory follows Hardware and
    // ignores UserHardware, and it has the contents step even with userFiles "False". A user
    // inventory does the reverse: the fourth row has Hardware "True" but no TrackHardware, and
    // only userFiles brings in TrackContents. The lower-case "machine" gives the same steps as
    // "Machine".
    const KindCaseT cases[] = {
        {"Machine", "True", "False", "False",
         "TrackHardware,TrackKeys,TrackContents,TrackPackages,GenerateInventory"},
        {"Machine", "False", "True", "False", "TrackKeys,TrackContents,TrackPackages,GenerateInventory"},
        {"machine", "True", "False", "False",
         "TrackHardware,TrackKeys,TrackContents,TrackPackages,GenerateInventory"},
        {"User", "True", "False", "False", "TrackKeys,TrackPackages,GenerateInventory"},
        {"User", "False", "True", "True",
         "TrackHardware,TrackKeys,TrackContents,TrackPackages,GenerateInventory"},
        {"User", "False", "False", "True", "TrackKeys,TrackContents,TrackPackages,GenerateInventory"},
    };
    set("IncludeUserInventory", "True");
    // All four settings are written in each pass, so nothing is left over from the row before.
    for (const KindCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.hardware + c.userHardware + c.userFiles);
        set("InventoryType", c.type);
        set("Hardware", c.hardware);
        set("UserHardware", c.userHardware);
        set("TrackFilesInUserInventory", c.userFiles);
        EXPECT_EQ(c.calls, runOuter());
    }
    // The user inventory went to the user upload folder.
    EXPECT_TRUE(std::filesystem::exists(m_Dir.file("userup/m.sxi.gz")));
}

TEST_F(StepsTest, TheUploadGoesToTheOuterTrackerWithTheFinalFile) {
    set("Upload", "True");
    EXPECT_EQ("TrackHardware,TrackKeys,TrackContents,TrackPackages,GenerateInventory,"
              "UploadInventory " + final(),
              runOuter());
    set("UseCurl", "True");
    EXPECT_EQ("TrackHardware,TrackKeys,TrackContents,TrackPackages,GenerateInventory,"
              "UploadInventoryCurl " + final() + " m.sxi.gz",
              runOuter());
    // Without a final file the library upload is called with an empty path.
    set("UseCurl", "False");
    set("IncludeMachineInventory", "False");
    // With the machine inventory excluded, GenerateInventory drops out of the list, yet the upload
    // step is still reached.
    EXPECT_EQ("TrackHardware,TrackKeys,TrackContents,TrackPackages,UploadInventory ", runOuter());
}

TEST_F(StepsTest, NoInteractionManagerRefusesTheRun) {
    set("UserInteractionLevel", "none");
    // Starts as success, so the error compared below can only have come from the run.
    JexResultT result = 0;
    EXPECT_EQ("", runOuter(&result));
    EXPECT_EQ(toJexResult(0xE0BD0118), result);
    EXPECT_FALSE(std::filesystem::exists(inventory()));
}

TEST_F(StepsTest, ACancellationIsLoggedAtTheEnd) {
    JexResultT result = -1;
    (void)runOuter(&result, true);
    EXPECT_TRUE(contains(log(), "WARNING: Inventory tracking terminated by user"));
}

TEST_F(StepsTest, AFailedWriteWithIncrementalDiffPutsThePreviousInventoryBack) {
    ASSERT_EQ(0, run());
    delivered();
    // Read after the good run and before the failing one, to be compared byte for byte afterwards.
    const std::string previous = cmntest::readFile(inventory());
    set("Difference", "True");
    set("IncrementalDiff", "True");
    set("Generation", "1");
    JexResultT result = 0;
    (void)runOuter(&result, false, true);
    // The code returned by the recording tracker's GenerateInventory comes out of Run unchanged.
    EXPECT_EQ(toJexResult(0xE0BD0032), result);
    EXPECT_EQ(previous, cmntest::readFile(inventory()));
    EXPECT_TRUE(names(m_Dir.file("tmp")).empty());
}

// What openssl deciphers from the seal's hexadecimal text.
std::string opensslOpen(const std::string& sealHex, const std::string& keyText) {
    // -K takes the key as hexadecimal digits. -nopad suits the seal's size: 64 hex digits are 32
    // bytes, exactly two AES blocks, with no padding to strip.
    const testsupport::ToolResultT r = testsupport::runTool(
        {"openssl", "enc", "-d", "-aes-256-ecb", "-nopad", "-K", sectest::hex(md5(keyText))},
        sectest::unhex(sealHex));
    // The failure text cannot equal a digest, so a failed openssl call shows up as a mismatch in
    // checkedSeals.
    return r.m_status == 0 ? r.m_out : "openssl failed";
}

// The seals at the end of the file (each "<!--" + 64 hex + "-->"), the
// last first, each checked against the MD5 of the bytes before it.
int checkedSeals(const std::string& path, const std::string& key) {
    std::string text = cmntest::readFile(path);
    int seals = 0;
    // A seal takes 4 + 64 + 3 = 71 characters. Requiring more than 71 keeps the subtractions from
    // wrapping below zero, and a file that is nothing but a seal is not counted. The seal must end
    // the text exactly; even a newline after "-->" stops the loop.
    while (text.size() > 71 && text.compare(text.size() - 3, 3, "-->") == 0 &&
           text.compare(text.size() - 71, 4, "<!--") == 0) {
        // The digits start 64 + 3 = 67 characters before the end.
        const std::string hex = text.substr(text.size() - 67, 64);
        // Cut off before hashing, because a seal covers only what precedes it. With two seals, the
        // last one's digest therefore includes the first seal.
        text.resize(text.size() - 71);
        EXPECT_EQ(trktest::md5sum(text), opensslOpen(hex, key));
        // Counts seals by their form; a wrong digest fails the test but is still counted.
        ++seals;
    }
    return seals;
}

TEST_F(StepsTest, TheSealGoesIntoTheKeptFileOncePerRun) {
    set("TamperShield", "True");
    set("TamperShieldKey", "shared seal text");
    ASSERT_EQ(0, run());
    EXPECT_EQ(1, checkedSeals(inventory(), "shared seal text"));
    // The file sent carries the seal too (it is the kept file's copy).
    EXPECT_EQ(cmntest::readFile(inventory()), trktest::RunFixture::zcat(final()));
    // Delta runs without IncrementalDiff seal the kept file again each run;
    // the delta sent carries none.
    delivered();
    set("Difference", "True");
    set("Generation", "1");
    ASSERT_EQ(0, run(4));
    // The second run's seal follows the first, which stays in the file, and both must still match.
    EXPECT_EQ(2, checkedSeals(inventory(), "shared seal text"));
    EXPECT_FALSE(contains(zcat(final()), "<!--"));
    EXPECT_TRUE(contains(zcat(final()), "Type=\"Difference\""));
}

TEST_F(StepsTest, AnEmptySealKeyLeavesTheFileUnsealedWithAWarning) {
    set("TamperShield", "True");
    ASSERT_EQ(0, run());
    // With no seal found, the loop body never runs and the key passed here is not used.
    EXPECT_EQ(0, checkedSeals(inventory(), ""));
    EXPECT_TRUE(trktest::wellFormed(inventory()));
    EXPECT_TRUE(contains(log(), "TamperShieldKey is empty"));
}

TEST_F(StepsTest, TheContentsStepMarksWhetherFilesWereScanned) {
    ASSERT_EQ(0, run());
    EXPECT_TRUE(contains(cmntest::readFile(inventory()), "FileScan=\"False\""));
    set("IncludeDirectory", m_Dir.path());
    // The scan reports a file of the tree (on whatever file system holds it).
    const std::string probe = m_Dir.file("probe.sys");
    ASSERT_TRUE(cmntest::writeFile(probe, "probe\n"));
    set("IncludeFileSystemType", trktest::fileSystemType(m_Dir.path()));
    set("IncludeExtension", "sys");
    ASSERT_EQ(0, run());
    const std::string text = cmntest::readFile(inventory());
    // The attribute shows that a scan took place; the probe's own Instance entry shows that the
    // directory, file system and extension settings let it through.
    EXPECT_TRUE(contains(text, "FileScan=\"True\""));
    EXPECT_TRUE(contains(text, "<Instance Path=\"" + probe + "\"")) << log();
}

TEST_F(StepsTest, TheUnixTrackerRegistersAndIsMadeByItsFactory) {
    // The registry is set up before Instance() is used, and finalized only after the tracker and
    // the factory have been released.
    ASSERT_EQ(0, ComRegistryC::DeviceInitialize(nullptr, ~JexLongT{0}));
    ComFactoryC* factory = TrkUnixTrackerFactoryC::Clone();
    EXPECT_EQ("TrkUnixTracker", bytes(factory->GetName()));
    EXPECT_EQ("Jex.Sx.Tracker.TrkUnixTracker.1", bytes(factory->GetDescription()));
    void* made = nullptr;
    ASSERT_EQ(0, factory->CreateInstance(nullptr, IID_JexSXTTracker, &made));
    // A cast from void* adjusts nothing, so CreateInstance must have stored a pointer to exactly
    // this interface.
    JexSXTTrackerI* tracker = static_cast<JexSXTTrackerI*>(made);
    EXPECT_EQ(0, tracker->Register(ComRegistryC::Instance()));
    // Starts at a different value, so TRK_NO_RESULT below proves that TrackContent wrote its
    // answer, here even with a null entity and context.
    TrkResultE answer = JexSXTTrackerI::TRK_TRACK;
    EXPECT_EQ(0, tracker->TrackContent(nullptr, nullptr, &answer));
    EXPECT_EQ(JexSXTTrackerI::TRK_NO_RESULT, answer);
    EXPECT_EQ(0, tracker->TrackKeys(nullptr, nullptr));
    EXPECT_EQ(0, tracker->PostLoadPreferences(m_Context));
    tracker->Release();
    factory->Release();
    EXPECT_EQ(0, ComRegistryC::DeviceFinalize());
}

}  // namespace

TEST_F(StepsTest, ThePackageStepListsTheDeployedPackagesOnlyWithACacheFolder) {
    set("CorvanePackages", "True");
    set("IncludeMachineInventory", "True");
    // The cache tree is on disk in both passes and only the setting differs, so in the first pass
    // the package must be missing although its files exist.
    for (const char* folder : {"", "cache"}) {
        set("PkgCacheDirectory", *folder != '\0' ? m_Dir.file(folder) : std::string());
        // One deployed package in a real cache tree.
        const std::string store = m_Dir.file("cache") + "/Application/common";
        std::filesystem::create_directories(store + "/pkg00001");
        // Maps the package to the folder pkg00001, where its pkg.osd is written next.
        ASSERT_TRUE(cmntest::writeFile(store + "/dir2pkg.xml",
                                       "<CachedPackages><Package Name=\"deployed\" Directory=\"pkg00001\"/>"
                                       "</CachedPackages>"));
        ASSERT_TRUE(cmntest::writeFile(store + "/pkg00001/pkg.osd",
                                       "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
                                       "  <!ELEMENT SOFTPKG (TITLE)>\n"
                                       "  <!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED>\n"
                                       "  <!ELEMENT TITLE (#PCDATA)>\n]>\n"
                                       "<SOFTPKG NAME=\"deployed\" VERSION=\"1.0\"><TITLE>Deployed</TITLE></SOFTPKG>\n"));
        ASSERT_EQ(0, run());
        // Looks for the TITLE text "Deployed"; the search is case-sensitive, so the NAME
        // "deployed" would not satisfy it.
        EXPECT_EQ(*folder != '\0', contains(cmntest::readFile(inventory()), "Name=\"Deployed\"")) << folder;
        lodtest::removeSemaphoresBelow(m_Dir.file("cache"));
        OSDCacheSummaryC::Finalize();
    }
}
