// test-unit: alone (file-local names shared with other tests)
// The SMBIOS reader and the classes built on it: dmidecode output tables,
// the real dmidecode decoding generated dump files, the candidates of the
// tool table (one scenario per child process: the reader reads once).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/testsupport/TestData.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/HWClass_LinuxSMBiosClasses.h"
#include "tracker/trklib/HWClass_UnixSystemEnclosure.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/SMBiosInfoC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::hasProp;
using hwtest::prop;
using hwtest::script;
using hwtest::HeldT;
using hwtest::u8;
using testsupport::runTool;

namespace {

// Checks how dmidecode's text becomes records in SMBiosInfoC and how the BIOS, product, enclosure
// and computer-system classes turn those records into instances. The text comes from literals,
// from the real tool reading generated dumps, or from tool-table candidates. The first two ways
// fill a local reader and set its m_IsValid by hand, because they go around the loading that
// SMBiosInfoC::Instance relies on. The third uses that shared reader inside a child process, where
// the body's return code names the check that failed.
void parse(SMBiosInfoC& reader, const std::string& text) {
    reader.Parse(hwtest::splitLines(text));
    reader.m_IsValid = true;
    reader.m_Result = 0;
}

// Each oddity here has a check below: a line before the first handle, twice-indented lines, a line
// without a name, an empty value, a type on its own line, a record with no type, a repeated label,
// and a record that starts without a blank line before it.
const char c_output[] =
    "# dmidecode 3.4\n"
    "Getting SMBIOS data from sysfs.\n"
    "SMBIOS 2.8 present.\n"
    "Stray: before any handle\n"
    "\n"
    "Handle 0x0000, DMI type 0, 24 bytes\n"
    "BIOS Information\n"
    "\tVendor: Example Corp.\n"
    "\tRelease Date: 08/15/2012\n"
    "\tCharacteristics:\n"
    "\t\tPCI is supported\n"
    "\t\t: no name\n"
    "\n"
    "Handle 0x0001\n"
    "DMI type 1, 27 bytes\n"
    "System Information\n"
    "\tSerial Number:\n"
    "\tUUID: 1-2-3\n"
    "\n"
    "Handle 0x0005\n"
    "Untyped Record\n"
    "\tKey: value\n"
    "\n"
    "Handle 0x0011, DMI type 17, 21 bytes\n"
    "Memory Device\n"
    "\tLocator: DIMM 0\n"
    "\tLocator: DIMM 0 again\n"
    "Handle 0x0012, DMI type 17, 21 bytes\n"
    "Memory Device\n"
    "\tLocator: DIMM 1\n";

TEST(HWSMBiosTest, RecordsOfDmidecodesOutput) {
    SMBiosInfoC reader;
    parse(reader, c_output);
    // The handles 0x0000, 0x0001, 0x0005, 0x0011 and 0x0012; the stray line opens no record.
    ASSERT_EQ(5U, reader.m_SMBiosData.size());
    const SMBiosDataT bios = reader.findDMI(0);
    ASSERT_TRUE(bios);
    EXPECT_EQ("0x0000", bytes(bios->getHandle()));
    EXPECT_EQ("BIOS Information", bytes(bios->getTitle()));
    EXPECT_EQ("Example Corp.", bytes(bios->getProperty(u8("Vendor"))));
    // The twice-indented lines are neither properties of their own nor the value of
    // Characteristics, which stays empty.
    EXPECT_EQ(3U, bios->m_Properties.size());  // Vendor, Release Date, Characteristics
    EXPECT_EQ("", bytes(bios->getProperty(u8("Characteristics"))));
    // The two-line form gives the same record as the one-line form.
    const SMBiosDataT system = reader.findDMI(1);
    ASSERT_TRUE(system);
    EXPECT_EQ("0x0001", bytes(system->getHandle()));
    EXPECT_EQ("System Information", bytes(system->getTitle()));
    EXPECT_EQ("", bytes(reader.getDMIValue(1, u8("Serial Number"))));
    EXPECT_EQ("1-2-3", bytes(reader.getDMIValue(1, u8("UUID"))));
    // A record without a type gets -1, so it is reached by its position here and not through
    // findDMI.
    EXPECT_EQ(-1, reader.m_SMBiosData[2]->getDMIType());
    EXPECT_EQ("Untyped Record", bytes(reader.m_SMBiosData[2]->getTitle()));
    // Two rules meet here: findDMI gives the first record of type 17, so DIMM 1 is not seen, and
    // within that record the later of two equal labels wins.
    EXPECT_EQ("DIMM 0 again", bytes(reader.getDMIValue(17, u8("Locator"))));
    EXPECT_EQ("0x0011", bytes(reader.findDMI(17)->getHandle()));
    EXPECT_FALSE(reader.findDMI(3));
    // A missing record reads as an empty value, the same as the empty Serial Number above. A
    // caller that must tell them apart has to ask findDMI.
    EXPECT_EQ("", bytes(reader.getDMIValue(3, u8("Type"))));
    EXPECT_EQ("", bytes(reader.getDMIValue(1, u8("uuid"))));  // labels count case
    SMBiosDataC fresh(u8("0x9"));
    EXPECT_EQ(-1, fresh.getDMIType());
    EXPECT_EQ("none", bytes(fresh.getTitle()));
}

TEST(HWSMBiosTest, ChassisNames) {
    // Names match whatever their case, and an unknown or empty name falls back to 2. The text 0 is
    // no unknown name: it gives 0.
    const std::pair<const char*, int> cases[] = {{"rack mount chassis", 23}, {"Tower", 7}, {"Box", 2},
                                                 {"0", 0},  {"Blade Enclosing", 29}, {"", 2},
                                                 {"Tablet", 2}, {"OTHER", 1}};
    for (const auto& c : cases) EXPECT_EQ(c.second, SMBiosInfoC::ChassisNameToID(u8(c.first))) << c.first;
    // Blanks, tabs and line ends go from both ends; the blank inside stays.
    EXPECT_EQ("a b", bytes(stripWhite(u8(" \t\r\na b\n\r\t "))));
}

TEST(HWSMBiosTest, ClassesOverFixtures) {
    SMBiosInfoC reader;
    // There are two records of type 1. The second, with M2, must not show up in the product, which
    // is built from the first.
    parse(reader,
          "Handle 0x0000, DMI type 0, 24 bytes\nBIOS Information\n\tVendor: V\n\tVersion: 1.0\n"
          "\tRelease Date: 08/15/2012\n"
          "Handle 0x0001, DMI type 1, 27 bytes\nSystem Information\n\tManufacturer: M1\n"
          "\tProduct Name: P1\n\tVersion: R1\n\tSerial Number: S1\n\tUUID: U1\n"
          "Handle 0x0002, DMI type 1, 27 bytes\nSystem Information\n\tManufacturer: M2\n"
          "Handle 0x0003, DMI type 3, 13 bytes\nChassis Information\n\tManufacturer: C\n"
          "\tType: Mini PC\n");
    HeldT<HWClass_LinuxBIOS> bios;
    HWInstanceArray all;
    EXPECT_EQ(0, bios->AddBios(all, u8("TQM_BIOS"), reader));
    ASSERT_EQ(1U, all.size());
    EXPECT_EQ("V", bytes(all[0]->GetName()));
    EXPECT_EQ("V", prop(all[0], "Name"));
    EXPECT_EQ("V", prop(all[0], "Manufacturer"));
    EXPECT_EQ("1.0", prop(all[0], "Version"));
    // The serial number comes from the system record of type 1, since the BIOS record has none.
    EXPECT_EQ("S1", prop(all[0], "SerialNumber"));
    // The date is turned from month/day/year into year, month, day with a zero time: 08/15/2012
    // gives 20120815T000000.
    EXPECT_EQ("20120815T000000", prop(all[0], "ReleaseDate"));
    HeldT<HWClass_LinuxComputerSystemProduct> product;
    EXPECT_EQ(0, product->AddProduct(all, u8("TQM_ComputerSystemProduct"), reader));
    // AddProduct appends to the array it is given, so the BIOS instance keeps index 0 and the
    // product is at 1.
    ASSERT_EQ(2U, all.size());
    EXPECT_EQ("P1", bytes(all[1]->GetName()));
    EXPECT_EQ("M1", prop(all[1], "Vendor"));
    EXPECT_EQ("S1", prop(all[1], "IdentifyingNumber"));
    EXPECT_EQ("R1", prop(all[1], "Version"));
    EXPECT_EQ("U1", prop(all[1], "UUID"));
    HeldT<HWClass_UnixSystemEnclosure> enclosure;
    HWInstanceRef sysenc = new HWInstance(u8("TQM_SystemEnclosure"), u8("sysenc"), StringC());
    EXPECT_EQ(0, enclosure->PopulateSMBios(sysenc, reader));
    // Mini PC is not a known chassis name, so the number is the fallback 2, while Type keeps the
    // text as it was read.
    EXPECT_EQ("2", prop(sysenc, "ChassisTypes"));
    EXPECT_EQ("Mini PC", prop(sysenc, "Type"));
    EXPECT_EQ("C", prop(sysenc, "Manufacturer"));
    // The chassis record has no serial number, yet the property is set, with an empty value. prop
    // alone would not prove this, hence hasProp.
    EXPECT_TRUE(hasProp(sysenc, "SerialNumber"));
    EXPECT_EQ("", prop(sysenc, "SerialNumber"));

    SMBiosInfoC odd;
    // A date that cannot be read leaves ReleaseDate out and does not fail the BIOS instance. There
    // is no type 1 record either, so AddProduct succeeds without adding anything.
    parse(odd, "Handle 0x0000, DMI type 0, 24 bytes\nBIOS Information\n\tVendor: V\n"
               "\tRelease Date: sometime\n");
    HWInstanceArray more;
    EXPECT_EQ(0, bios->AddBios(more, u8("TQM_BIOS"), odd));
    ASSERT_EQ(1U, more.size());
    EXPECT_FALSE(hasProp(more[0], "ReleaseDate"));
    EXPECT_EQ("", prop(more[0], "SerialNumber"));
    EXPECT_EQ(0, product->AddProduct(more, u8("TQM_ComputerSystemProduct"), odd));
    EXPECT_EQ(1U, more.size());

    // This reader was not filled, so it is not valid and its own result decides the error: as
    // constructed it means no interface, and the 1 of a failed command becomes
    // c_errHWCommandFailed. In both cases the array stays as it was.
    SMBiosInfoC none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(toJexResult(c_errNoInterface), bios->AddBios(more, u8("TQM_BIOS"), none));
    none.m_Result = 1;
    EXPECT_EQ(toJexResult(c_errHWCommandFailed), product->AddProduct(more, u8("P"), none));
    EXPECT_EQ(1U, more.size());
}

TEST(HWSMBiosTest, TheUnixEnclosureAloneKnowsOnlyItsChassisType) {
    HeldT<HWClass_UnixSystemEnclosure> p;
    HWInstanceArray all;
    EXPECT_EQ(0, p->GetInventory(all, u8("TQM_SystemEnclosure"), PropertyMap()));
    ASSERT_EQ(1U, all.size());
    EXPECT_EQ("sysenc", bytes(all[0]->GetName()));
    EXPECT_EQ("sysenc", prop(all[0], "Name"));
    EXPECT_EQ("2", prop(all[0], "ChassisTypes"));
    // Name and ChassisTypes, nothing else: without SMBIOS records no empty Manufacturer or
    // SerialNumber is made up.
    EXPECT_EQ(2U, all[0]->GetProperties().size());
}

std::string dumpFile(const cmntest::TempDirT& dir, const char* version) {
    // The version is part of the name, so dumps of both versions can lie in one directory.
    const std::string path = dir.file(std::string("smbios") + version + ".bin");
    runTool({"python3", testsupport::testDataDir() + "/smbios_dump.py", path, version});
    return path;
}

std::string keyword(const std::string& dump, const char* word) {
    // The value of the first structure (-s prints one line per structure).
    std::string out = runTool({"/usr/sbin/dmidecode", "--from-dump", dump, "-s", word}).m_out;
    // If there is no newline, find gives npos and substr keeps the whole text.
    out = out.substr(0, out.find('\n'));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST(HWSMBiosTest, TheRealDmidecodeAgreesOnGeneratedDumps) {
    if (access("/usr/sbin/dmidecode", X_OK) != 0) GTEST_SKIP() << "no dmidecode";
    cmntest::TempDirT dir;
    for (const char* version : {"2", "3"}) {
        const std::string dump = dumpFile(dir, version);
        // DMIDecodeRun is given a program and no arguments, so the script adds the dump option.
        const std::string tool = script(dir, std::string("dmi") + version,
                                        "exec /usr/sbin/dmidecode --from-dump " + dump + "\n");
        SMBiosInfoC reader;
        ASSERT_EQ(0, reader.DMIDecodeRun(u8(tool.c_str()))) << version;
        reader.m_IsValid = true;
        // Each row pairs a record type and label, as the reader knows them, with the keyword under
        // which dmidecode -s prints the same value. The expected values thus come from the tool
        // and need no change when the generated dump does.
        const std::pair<int, std::pair<const char*, const char*>> words[] = {
            {0, {"Vendor", "bios-vendor"}},        {0, {"Version", "bios-version"}},
            {0, {"Release Date", "bios-release-date"}}, {1, {"Manufacturer", "system-manufacturer"}},
            {1, {"Product Name", "system-product-name"}}, {1, {"Version", "system-version"}},
            {1, {"Serial Number", "system-serial-number"}}, {1, {"UUID", "system-uuid"}},
            {3, {"Manufacturer", "chassis-manufacturer"}}, {3, {"Type", "chassis-type"}},
            {3, {"Serial Number", "chassis-serial-number"}}};
        for (const auto& w : words) {
            EXPECT_EQ(keyword(dump, w.second.second), bytes(reader.getDMIValue(w.first, u8(w.second.first))))
                << version << " " << w.second.second;
        }
        // Checked against a literal, as it is not among the values compared by keyword above.
        EXPECT_EQ("DIMM 0", bytes(reader.getDMIValue(17, u8("Locator"))));
        HeldT<HWClass_LinuxBIOS> bios;
        HWInstanceArray all;
        EXPECT_EQ(0, bios->AddBios(all, u8("TQM_BIOS"), reader));
        HeldT<HWClass_LinuxComputerSystemProduct> product;
        EXPECT_EQ(0, product->AddProduct(all, u8("TQM_ComputerSystemProduct"), reader));
        ASSERT_EQ(2U, all.size());
        EXPECT_EQ(keyword(dump, "bios-vendor"), bytes(all[0]->GetName()));
        EXPECT_EQ("20120815T000000", prop(all[0], "ReleaseDate"));
        EXPECT_EQ(keyword(dump, "system-serial-number"), prop(all[0], "SerialNumber"));
        EXPECT_EQ(keyword(dump, "system-product-name"), bytes(all[1]->GetName()));
        EXPECT_EQ(keyword(dump, "system-uuid"), prop(all[1], "UUID"));
        HeldT<HWClass_UnixSystemEnclosure> enclosure;
        HWInstanceRef sysenc = new HWInstance(u8("E"), u8("sysenc"), StringC());
        EXPECT_EQ(0, enclosure->PopulateSMBios(sysenc, reader));
        // The type number for a rack mount chassis, as in ChassisNames.
        EXPECT_EQ("23", prop(sysenc, "ChassisTypes"));
        EXPECT_EQ(keyword(dump, "chassis-serial-number"), prop(sysenc, "SerialNumber"));
    }
}

// Runs body in a child whose reader sees the given dmidecode candidates.
template <class BodyT>
int withCandidates(const std::vector<std::string>& candidates, BodyT body) {
    cmntest::TempDirT dir;
    // The override and the environment are set in the child, so the parent's tool table needs no
    // Reset and its reader stays untouched.
    const cmntest::ChildResultT r = cmntest::runChild(dir.path(), "", [&]() {
        StringArrayC list;
        for (const std::string& c : candidates) list.add(u8(c.c_str()));
        // This has to come before the body, whose first use of the reader settles which tool is
        // run.
        HWToolTableC::SetOverride(HWToolTableC::TOOL_DMIDECODE, list);
        // The computer-system classes read the task's preferences.
        env_EnvironmentC* env = new env_EnvironmentC();
        env->Get(env_EnvOptsC(u8("MachineName"), 0)).Set(u8("host1"));
        SXContextC::Current().SetEnv(*env);
        return body();
    });
    // A child that did not exit normally gives -1, which none of the bodies returns, so a crash
    // cannot pass for success.
    return r.m_exited ? r.m_code : -1;
}

TEST(HWSMBiosTest, TheFirstCandidateThatSucceedsGivesTheRecords) {
    if (access("/usr/sbin/dmidecode", X_OK) != 0) GTEST_SKIP() << "no dmidecode";
    cmntest::TempDirT dir;
    const std::string dump = dumpFile(dir, "3");
    // It prints a line before it fails, so a candidate that gave output but a bad exit status must
    // still be passed over.
    const std::string failing = script(dir, "dmidecode", "echo '# no access' ; exit 1\n");
    mkdir(dir.file("libexec").c_str(), 0755);
    const std::string own = script(dir, "libexec/tqmdmidecode",
                                   "exec /usr/sbin/dmidecode --from-dump " + dump + "\n");
    // The first candidate fails, the second does not exist and the third succeeds, so both reasons
    // to go on are covered.
    EXPECT_EQ(0, withCandidates({failing, dir.file("missing"), own}, [] {
                  SMBiosInfoC& reader = SMBiosInfoC::Instance();
                  if (!reader.isValid()) return 1;
                  if (bytes(reader.getDMIValue(1, u8("Product Name"))) != "Model 9000") return 2;
                  HWClass_LinuxSystemEnclosure* p = new HWClass_LinuxSystemEnclosure;
                  // The object is counted by reference: this one is taken before use and given
                  // back before the checks, so that an early return leaves none behind.
                  p->AddRef();
                  HWInstanceArray all;
                  const JexResultT r = p->GetInventory(all, u8("TQM_SystemEnclosure"), PropertyMap());
                  p->Release();
                  if (r != 0 || all.size() != 1 || prop(all[0], "ChassisTypes") != "23") return 3;
                  HWClass_LinuxComputerSystem* cs = new HWClass_LinuxComputerSystem;
                  cs->AddRef();
                  const JexResultT c = cs->GetInventory(all, u8("TQM_ComputerSystem"), PropertyMap());
                  cs->Release();
                  // The computer system is expected at index 0 although the same array was filled
                  // by the enclosure before.
                  if (c != 0 || prop(all[0], "Model") != "Model 9000" ||
                      prop(all[0], "Manufacturer") != "Example Systems")
                      return 4;
                  return 0;
              }));
    EXPECT_EQ(0, withCandidates({failing}, [] {
                  SMBiosInfoC& reader = SMBiosInfoC::Instance();
                  // The line that the failing tool printed must not leave a record behind.
                  if (reader.isValid() || reader.m_SMBiosData.size() != 0) return 1;
                  if (reader.Failure() != toJexResult(c_errHWCommandFailed)) return 2;
                  HWClass_LinuxSystemEnclosure* p = new HWClass_LinuxSystemEnclosure;
                  p->AddRef();
                  HWInstanceArray all;
                  const JexResultT r = p->GetInventory(all, u8("TQM_SystemEnclosure"), PropertyMap());
                  p->Release();
                  // The fallback instance stays; the failure is reported.
                  if (r != toJexResult(c_errHWCommandFailed) || all.size() != 1) return 3;
                  // A tool that ran and failed is no child that could not start.
                  if (HWClass_Unix::CommandNotStarted()) return 5;
                  HWClass_LinuxComputerSystem* cs = new HWClass_LinuxComputerSystem;
                  cs->AddRef();
                  const JexResultT c = cs->GetInventory(all, u8("TQM_ComputerSystem"), PropertyMap());
                  cs->Release();
                  // The computer system does not depend on the reader: it still succeeds and
                  // counts processors, and just the Model is left out.
                  if (c != 0 || hasProp(all[0], "Model") || !hasProp(all[0], "NumberOfProcessors")) return 4;
                  return 0;
              }));
    EXPECT_EQ(0, withCandidates({dir.file("none")}, [] {
                  SMBiosInfoC& reader = SMBiosInfoC::Instance();
                  HWClass_LinuxBIOS* p = new HWClass_LinuxBIOS;
                  p->AddRef();
                  HWInstanceArray all;
                  const JexResultT r = p->GetInventory(all, u8("TQM_BIOS"), PropertyMap());
                  p->Release();
                  // A tool that is missing gives c_errNoInterface, unlike the c_errHWCommandFailed
                  // above for one that ran and failed. The BIOS class has no fallback instance, so
                  // the array stays empty.
                  if (reader.isValid() || r != toJexResult(c_errNoInterface) || all.size() != 0) return 1;
                  // Each class that asks hears that the tool is missing, which
                  // the terminal says too.
                  if (!HWClass_Unix::CommandNotStarted()) return 2;
                  const std::string said = HWClass_Unix::TakeCommandFailure();
                  // Just the start and the package are compared, because the path between them
                  // lies in a temporary directory. Searching backwards from position 0 can match
                  // at the start alone.
                  return said.rfind("'dmidecode' is not installed (", 0) == 0 &&
                                 said.find("Debian's package dmidecode brings it") != std::string::npos
                             ? 0
                             : 3;
              }));
}

TEST(HWSMBiosTest, ThisMachinesDmidecodeAgreesOrItsFailureIsReported) {
    if (access("/usr/sbin/dmidecode", X_OK) != 0) GTEST_SKIP() << "no dmidecode";
    // Reading the machine's tables usually needs root, so the tool is run directly first and its
    // exit status decides which outcome the child must show.
    const testsupport::ToolResultT vendor = runTool({"/usr/sbin/dmidecode", "-s", "bios-vendor"});
    EXPECT_EQ(0, withCandidates({"/usr/sbin/dmidecode"}, [&vendor] {
                  SMBiosInfoC& reader = SMBiosInfoC::Instance();
                  HWClass_LinuxBIOS* p = new HWClass_LinuxBIOS;
                  p->AddRef();
                  HWInstanceArray all;
                  const JexResultT r = p->GetInventory(all, u8("TQM_BIOS"), PropertyMap());
                  p->Release();
                  if (vendor.m_status != 0) {
                      // If the tool fails here, the class has to fail too and add nothing; an
                      // empty array with a good result would hide the failure.
                      return !reader.isValid() && failed(r) && all.size() == 0 ? 0 : 1;
                  }
                  // The instance is named after the vendor, so the first line of the tool's answer
                  // must equal its name.
                  std::string v = vendor.m_out.substr(0, vendor.m_out.find('\n'));
                  return r == 0 && all.size() == 1 && bytes(all[0]->GetName()) == v ? 0 : 2;
              }));
}

}  // namespace
