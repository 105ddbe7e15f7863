/*
 * Checks the package record base class and the records derived from it: choice of install
 * operation, what a new name or version clears, property order, creation by type name, the byte
 * form and the local install date. A scripted subclass answers the installed-package queries from
 * its own fields, so the base logic runs without a package database. The serialisation tests write
 * a record to a memory stream and rebuild it through the static reader, which picks the class from
 * the stored type. The last test changes the process time zone and then puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Packaging/pkglib/BEAPackageC.h"
#include "Packaging/pkglib/DebPackageInfoC.h"
#include "Packaging/pkglib/IAPackageC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/RPMPackageInfoC.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/file/FileNameC.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/process/MemoryStreamC.h"

using namespace pkgtest;

namespace {

// A record whose database answers are set by the test.
class ScriptedPackageC : public PackageInfoC {
public:
    ScriptedPackageC() : PackageInfoC(s("TEST")) {}
    ErrorT getInstallCount(int& count) override {
        count = m_count;
        return m_countResult;
    }
    ErrorT getInstalledVersion(PackageVersionC& version) override {
        // The output is written only on success, so after a failed query the caller has just the
        // error code to go by.
        if (succeeded(m_versionResult)) version = m_installed;
        return m_versionResult;
    }
    VerifyStatusT verifyInstalledPackage() override { return m_verify; }
    ErrorT getFileList(const StringArrayC*& list) override {
        // Hands out a pointer to the list inside the record, not a copy, so it is valid only while
        // the record lives.
        list = &m_FileList;
        return 0;
    }

    // By default both queries succeed, no instance is counted and verification passes.
    ErrorT m_versionResult = 0;
    PackageVersionC m_installed;
    ErrorT m_countResult = 0;
    int m_count = 0;
    VerifyStatusT m_verify = VERIFIED;
};

// One row of scripted answers and the operation they must lead to; the installed version is EVR
// text.
struct OperationCaseT {
    const char* name;
    ErrorT versionResult;
    const char* installed;
    ErrorT countResult;
    int count;
    PackageInfoC::VerifyStatusT verify;
    bool repair;
    PackageInfoC::OperationT expected;
};

TEST(PackageInfoTest, InstallOperationFollowsTheInstalledState) {
    using P = PackageInfoC;
    // The wanted version is 2.0-1. Installed 2.0-10 counts as newer because the releases compare
    // as numbers, 10 over 1. In the "count fails" row epoch 3 outranks the missing epoch although
    // 1.0 is below 2.0, and the result stays DOWNGRADE despite the count error. A failed
    // verification matters only in the row that also asks for repair. Equal versions with no
    // counted instance fit neither direction, which gives OP_FAILED.
    const OperationCaseT cases[] = {
        {"not installed", c_errPkgNotInstalled, "", 0, 0, P::VERIFIED, false, P::INSTALL},
        {"query failed", c_errPkgQueryFailed, "", 0, 0, P::VERIFIED, false, P::OP_FAILED},
        {"matching instance", 0, "2.0-1", 0, 1, P::VERIFIED, false, P::COMPATIBLE},
        {"repair asked, intact", 0, "2.0-1", 0, 1, P::VERIFIED, true, P::COMPATIBLE},
        {"repair asked, broken", 0, "2.0-1", 0, 1, P::VERIFY_FAILED, true, P::REPAIR},
        {"broken, no repair", 0, "2.0-1", 0, 2, P::VERIFY_FAILED, false, P::COMPATIBLE},
        {"older installed", 0, "1.9-1", 0, 0, P::VERIFIED, false, P::UPGRADE},
        {"newer installed", 0, "2.0-10", 0, 0, P::VERIFIED, false, P::DOWNGRADE},
        {"count fails", 0, "3:1.0", c_errPkgNotInstalled, 0, P::VERIFIED, false, P::DOWNGRADE},
        {"equal, no instance", 0, "2.0-1", 0, 0, P::VERIFIED, false, P::OP_FAILED},
        // An empty epoch is 0: the same package is neither older nor newer.
        {"epoch 0 installed", 0, "0:2.0-1", 0, 0, P::VERIFIED, false, P::OP_FAILED},
    };
    for (const OperationCaseT& c : cases) {
        // A new record for each row keeps one row's answers from reaching the next.
        ScriptedPackageC record;
        record.setName(s("tool"));
        record.setVersion(s("2.0-1"));
        record.m_versionResult = c.versionResult;
        record.m_installed = PackageVersionC(s(c.installed), PackageVersionC::EVR);
        record.m_countResult = c.countResult;
        record.m_count = c.count;
        record.m_verify = c.verify;
        EXPECT_EQ(c.expected, record.getInstallOperation(c.repair)) << c.name;
    }
}

TEST(PackageInfoTest, ANewNameOrVersionDropsWhatBelongedToThePreviousPackage) {
    ScriptedPackageC record;
    record.setName(s("one"));
    record.setArch(s("amd64"));
    record.setInstallDate(1400000000);
    record.setProperty(s("Size"), s("10"));
    record.startFileList();
    record.addFileList(s("/usr/bin/one"));
    record.endFileList();
    // Without this check, the false result after the rename could just mean that the list was
    // never completed.
    ASSERT_TRUE(record.isFileListComplete());
    record.setName(s("two"));
    EXPECT_EQ("two", str(record.getName()));
    EXPECT_EQ("amd64", str(record.getArch())) << "the architecture stays";
    EXPECT_EQ(0, record.getInstallDate());
    EXPECT_FALSE(record.isProperty(s("Size")));
    EXPECT_EQ(0u, record.m_FileList.size());
    EXPECT_FALSE(record.isFileListComplete());

    // The rename has emptied these fields, so they are filled again to show that a version change
    // clears them by itself.
    record.setInstallDate(5);
    record.setProperty(s("A"), s("1"));
    record.setVersion(PackageVersionC(s("1.0"), PackageVersionC::EVR));
    EXPECT_EQ(0, record.getInstallDate());
    EXPECT_FALSE(record.isProperty(s("A")));
    EXPECT_EQ("1.0", str(record.getVersion().asString(true)));
}

TEST(PackageInfoTest, PropertiesEnumerateInTheOrderTheyWereFirstSet) {
    ScriptedPackageC record;
    // The names are not in alphabetical order, so an enumeration in sorted order would fail the
    // comparison below.
    const char* names[] = {"Maintainer", "Size", "MD5", "Description", "a", "Z"};
    for (const char* n : names) record.setProperty(s(n), s(std::string("v") + n));
    // Replacing a value keeps its place, so Size stays second. Names are case-sensitive: "size"
    // becomes a separate entry at the end, and "SIZE" finds nothing.
    record.setProperty(s("Size"), s("replaced"));
    record.setProperty(s("size"), s("other case"));
    EXPECT_EQ("replaced", str(record.getProperty(s("Size"))));
    EXPECT_EQ("", str(record.getProperty(s("SIZE"))));
    std::string order;
    StringC name, value;
    record.startPropertyEnum();
    while (record.nextPropertyEnum(name, value)) order += str(name) + "=" + str(value) + ";";
    EXPECT_EQ("Maintainer=vMaintainer;Size=replaced;MD5=vMD5;Description=vDescription;a=va;Z=vZ;"
              "size=other case;",
              order);
    // An enumeration that has run out stays at its end until it is started again.
    EXPECT_FALSE(record.nextPropertyEnum(name, value));
    record.startPropertyEnum();
    ASSERT_TRUE(record.nextPropertyEnum(name, value));
    EXPECT_EQ("Maintainer", str(name)) << "a new start begins at the first";
    record.clearProperties();
    record.startPropertyEnum();
    EXPECT_FALSE(record.nextPropertyEnum(name, value));
}

TEST(PackageInfoTest, NewPackageMakesTheRecordClassOfItsType) {
    PackageInfoC* rpm = PackageInfoC::NewPackage(s("rpm"));
    PackageInfoC* deb = PackageInfoC::NewPackage(s("DPKG"));
    // A dynamic_cast of null gives null, so these checks also fail if no record was made.
    EXPECT_NE(nullptr, dynamic_cast<RPMPackageInfoC*>(rpm));
    EXPECT_NE(nullptr, dynamic_cast<DebPackageInfoC*>(deb));
    EXPECT_EQ("rpm", str(rpm->getType())) << "the type as passed";
    EXPECT_FALSE(rpm->getVersion().isValid());
    PackageInfoC* ia = PackageInfoC::NewPackage(s("ia"));
    PackageInfoC* bea = PackageInfoC::NewPackage(s("Bea"));
    EXPECT_NE(nullptr, dynamic_cast<IAPackageInfoC*>(ia));
    EXPECT_NE(nullptr, dynamic_cast<BEAPackageInfoC*>(bea));
    // The type must match as a whole, whatever its case: one extra letter or a trailing space
    // gives null.
    for (const char* other : {"OSX", "", "DPKGX", "IA "}) {
        EXPECT_EQ(nullptr, PackageInfoC::NewPackage(s(other))) << other;
    }
    // The caller owns what NewPackage returns.
    for (PackageInfoC* p : {rpm, deb, ia, bea}) delete p;
    ScriptedPackageC base;
    // The qualified name bypasses virtual dispatch, so the base version itself runs.
    EXPECT_EQ(-1, base.PackageInfoC::setFromPackagePath(FileNameC(s("/x/y.rpm"))));
}

// EXPECT is used because the ASSERT macros need a function that returns void.
std::string serialised(const PackageInfoC& record) {
    MemoryStreamC out(16);
    EXPECT_EQ(0, record.serialise(out));
    return bytesOf(out);
}

// Gives a new record that the caller must delete, or null when the bytes do not hold a complete
// record of a known type.
PackageInfoC* readBack(const std::string& bytes) {
    MemoryStreamC in(reinterpret_cast<const U8BitT*>(bytes.data()), bytes.size());
    return PackageInfoC::NewFromSerialise(in);
}

TEST(PackageInfoTest, SerialisedRecordHoldsTypeNameAndVersion) {
    RPMPackageInfoC record(s("RPM"));
    record.setName(s("bash"));
    record.setVersion(s("4.1.2-15.el6"));
    record.setArch(s("x86_64"));
    const std::string bytes = serialised(record);
    // Each field is a two-byte length, low byte first, followed by its bytes: 2+3 for the type,
    // 2+4 for the name and 2+12 for the version make 25. The literal is split after \x00 because a
    // hex escape would otherwise swallow the "ba" of "bash" and the "4" of the version.
    EXPECT_EQ(std::string("\x03\x00RPM\x04\x00" "bash\x0c\x00" "4.1.2-15.el6", 25), bytes);

    PackageInfoC* back = readBack(bytes);
    ASSERT_NE(nullptr, dynamic_cast<RPMPackageInfoC*>(back));
    EXPECT_EQ("bash", str(back->getName()));
    EXPECT_EQ("4.1.2", str(back->getVersion().getVersion()));
    EXPECT_EQ("15.el6", str(back->getVersion().getRelease()));
    // The architecture was set but is not part of the byte form, so it comes back empty.
    EXPECT_EQ("", str(back->getArch()));
    delete back;

    // Every cut from 0 to 24 bytes must give null, whether it falls in a length or in a text.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_EQ(nullptr, readBack(bytes.substr(0, n))) << "prefix of " << n << " bytes";
    }
}

TEST(PackageInfoTest, SerialisedRecordEdges) {
    EXPECT_EQ(nullptr, readBack(std::string("\x02\x00XY\x01\x00n\x01\x00" "1", 11)))
        << "no record class for the type";

    DebPackageInfoC deb(s("DPKG"));
    deb.setName(s("libc6:amd64"));
    // The whole text goes in as one part with the other two empty, and it must read back
    // unchanged.
    deb.setVersion(PackageVersionC(StringC(), s("1:2.36-9+deb12u4"), StringC()));
    PackageInfoC* back = readBack(serialised(deb));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("libc6:amd64", str(back->getName()));
    EXPECT_EQ("1:2.36-9+deb12u4", str(back->getVersion().asString(true)));
    delete back;

    // A name beyond 65535 bytes is cut to that length, and the record stays
    // readable; a cut inside a character does not break the reading.
    DebPackageInfoC longName(s("DPKG"));
    // The name has 65540 bytes, and byte 65535 is the first half of the two-byte character, so the
    // cut splits it.
    longName.setName(s(std::string(65534, 'n') + "\xC3\xA9" + "tail"));
    const std::string bytes = serialised(longName);
    // Type length and type, name length and cut name, then the two-byte length of an empty
    // version.
    ASSERT_EQ(2u + 4 + 2 + 65535 + 2, bytes.size());
    back = readBack(bytes);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(65535u, back->getName().length());
    delete back;
}

TEST(PackageInfoTest, LocalInstallDateFollowsTheTimeZone) {
    const char* saved = getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer from getenv.
    const std::string keep = saved != nullptr ? saved : "";
    // POSIX zone offsets count westward: IST-5:30 is five and a half hours ahead of UTC, so
    // 16:53:20 becomes 22:23:20, and EST5 is five hours behind, giving 11:53:20.
    struct ZoneCaseT {
        const char* tz;
        const char* text;
    } zones[] = {{"UTC", "20140513T165320"}, {"IST-5:30", "20140513T222320"},
                 {"EST5", "20140513T115320"}};
    ScriptedPackageC record;
    IsoDateTimeC date;
    EXPECT_FALSE(record.getLocalISOInstallDate(date)) << "no install date";
    record.setInstallDate(1400000000);
    for (const ZoneCaseT& z : zones) {
        setenv("TZ", z.tz, 1);
        // Makes the C library take up the changed TZ before the next conversion.
        tzset();
        ASSERT_TRUE(record.getLocalISOInstallDate(date));
        StringC text;
        EXPECT_EQ(0, date.toString(&text, false));
        EXPECT_EQ(z.text, str(text)) << z.tz;
    }
    // A variable that was unset is removed again rather than left as an empty string.
    if (saved != nullptr) {
        setenv("TZ", keep.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
