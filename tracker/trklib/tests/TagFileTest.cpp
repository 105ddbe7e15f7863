// IBM software and component tags and the SWID header check over fixture
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/file/FileNameC.h"
#include "common/process/MemoryStreamC.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"
#include "tracker/trklib/IBMTAGC.h"
#include "tracker/trklib/SwidTagValidatorC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

// One document with what must come out of it: parsed is whether the parser reports success, and
// name and version are compared even when it does not.
struct TagCaseT {
    const char* file;  // its extension picks the tag class
    const char* text;
    bool parsed;
    const char* name;
    const char* version;
};

TEST(TagFileTest, IbmTagsGiveProductNameAndVersion) {
    // The last element of a name wins, so c.swtag gives "Last". A missing version is empty, and a
    // component tag ignores product elements. The cut document f.swtag reports an error but keeps
    // the name and version read before its end.
    const TagCaseT cases[] = {
        {"a.swtag", "<t><ProductName> Name One </ProductName><ProductVersion>1.2</ProductVersion></t>",
         true, "Name One", "1.2"},
        // The line break after the name is joined to it and stripped.
        {"b.swtag", "<t><ProductName>Broken\n</ProductName><ProductVersion>\n 2\n</ProductVersion></t>",
         true, "Broken", "2"},
        {"product.SWTAG", "<t><PRODUCTNAME>Upper</PRODUCTNAME><x><productversion>3</productversion></x></t>",
         true, "Upper", "3"},
        {"c.swtag", "<t><a><ProductName>Deep<b/>er</ProductName></a><ProductName>Last</ProductName></t>",
         true, "Last", ""},
        {"d.cmptag", "<t><ProductName>P</ProductName><ProductVersion>1</ProductVersion></t>", true, "",
         ""},
        {"e.cmptag",
         "<t><ComponentName>C &amp; D</ComponentName><ComponentVersion>4.5</ComponentVersion></t>",
         true, "C & D", "4.5"},
        {"f.swtag", "<t><ProductName>Cut</ProductName><ProductVersion>9</ProductVersion>", false, "Cut",
         "9"},
        {"g.swtag", "<t><ProductName>caf\xC3\xA9</ProductName></t>", true, "caf\xC3\xA9", ""},
    };
    cmntest::TempDirT dir;
    for (const TagCaseT& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(cmntest::writeFile(dir.file(c.file), c.text));
        const StringC path = u8(dir.file(c.file).c_str());
        // The class is chosen by extension without regard to letter case, as product.SWTAG shows.
        // The caller owns the object returned.
        std::unique_ptr<IBMTAGC> tag(IBMTAGC::ForExtension(FileNameC(path).getExtension('.')));
        ASSERT_NE(nullptr, tag.get());
        const ErrorT r = tag->ParseTAGFile(path);
        EXPECT_EQ(c.parsed, r == 0) << std::hex << r;
        EXPECT_EQ(c.name, bytes(tag->GetProductName()));
        EXPECT_EQ(c.version, bytes(tag->GetProductVersion()));
        // The same over a stream already open.
        std::unique_ptr<IBMTAGC> again(IBMTAGC::ForExtension(FileNameC(path).getExtension('.')));
        // A new object parses the bare bytes, without the terminator, so nothing left from the
        // first parse can make the checks pass. It must return the same error code as the file
        // did.
        MemoryStreamC stream(reinterpret_cast<const U8BitT*>(c.text), strlen(c.text));
        EXPECT_EQ(r, again->ParseTAGStream(stream));
        EXPECT_EQ(c.name, bytes(again->GetProductName()));
        // Empties the error buffer, so that what the cut document left there does not reach the
        // next case.
        getErrBuf(2)->reset();
    }
    // An extension of no tag kind, and an empty one, give a null pointer, which callers have to
    // test for.
    EXPECT_EQ(nullptr, IBMTAGC::ForExtension(u8("xml")));
    EXPECT_EQ(nullptr, IBMTAGC::ForExtension(StringC()));
    SWTAGC missing;
    // A file that cannot be opened has its own code, apart from that of a broken document.
    EXPECT_EQ(c_errXmlCannotOpen, missing.ParseTAGFile(u8(dir.file("none.swtag").c_str())));
    getErrBuf(2)->reset();
}

TEST(TagFileTest, SwidHeaderNeedsTheRootElementInTheFirstBlock) {
    // Long enough to push the element behind it out of the first block, so a tag that comes later
    // in the file is refused.
    const std::string padding(5000, ' ');
    // The prefix must be "swid" in any letter case; another prefix or none is refused. What
    // follows the element is not judged, so the third text passes although it breaks off.
    struct SwidCaseT {
        std::string text;
        bool accepted;
    } cases[] = {
        {"<?xml version=\"1.0\"?><swid:software_identification_tag xmlns:swid=\"x\"/>", true},
        {"<SWID:Software_Identification_Tag>", true},
        {"<swid:software_identification_tag><broken", true},
        {"<software_identification_tag/>", false},
        {"<iso:software_identification_tag/>", false},
        {"<a/>" + padding + "<swid:software_identification_tag/>", false},
        {"<x>" + padding + "<swid:software_identification_tag/></x>", false},
        {"", false},
        {"not xml at all", false},
    };
    cmntest::TempDirT dir;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        // Named by index, so t0 is the accepted first text, used again for the link below.
        const std::string file = dir.file("t" + std::to_string(i) + ".swidtag");
        ASSERT_TRUE(cmntest::writeFile(file, cases[i].text));
        StringC path = u8(file.c_str());
        SwidTagValidatorC validator;
        EXPECT_EQ(cases[i].accepted, validator.ParseFile(path) != 0);
        // A second validator keeps the two entry points apart: each has to reach the answer from
        // the path alone.
        SwidTagValidatorC again;
        EXPECT_EQ(cases[i].accepted, again.ValidateHeader(path) != 0);
        // Being refused is an ordinary answer here, so even text that is not XML leaves the error
        // buffer empty.
        EXPECT_EQ(0u, getErrBuf(2)->count()) << "nothing recorded";
    }
    // Never through a link, never a FIFO (no wait), a missing file: no.
    const std::string good = dir.file("t0.swidtag");
    // The target passes when opened directly, so a refusal can only come from the link.
    ASSERT_EQ(0, symlink(good.c_str(), dir.file("link.swidtag").c_str()));
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(0, mkfifo(dir.file("fifo.swidtag").c_str(), 0600));
    for (const char* name : {"link.swidtag", "fifo.swidtag", "none.swidtag"}) {
        StringC path = u8(dir.file(name).c_str());
        SwidTagValidatorC validator;
        EXPECT_FALSE(validator.ParseFile(path)) << name;
    }
}

}  // namespace
