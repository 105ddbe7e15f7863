// The checked-in corpus against xmllint as the oracle. A document is valid
// for xmllint when `xmllint --valid --noout --nonet` exits 0 and prints
// nothing (it exits 0 after some validity errors), and for us when its load
// records no error. v_ documents are valid for both, i_ documents invalid
// for both; each d_ document differs as its row below says, and the test
// fails as soon as xmllint stops differing so. Each document also has an
// external form, NAME.ext.xml with its declarations in NAME.dtd: we read no
// declaration from it, so its load equals that of the document with an
// empty internal subset.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "common/testsupport/TestData.h"
#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

struct DeviationT {
    const char* name;
    bool oursValid;
    bool xmllintValid;
    const char* reason;
};

// The accepted deviations, each with its reason.
const DeviationT c_deviations[] = {
    {"d_case", true, false, "names are read without case"},
    {"d_required_missing", true, false, "#REQUIRED is not checked"},
    {"d_fixed_mismatch", true, false, "#FIXED values are not compared"},
    {"d_default_not_in_enumeration", true, false, "default values are not checked"},
    {"d_root_name", true, false, "the root is not compared with the DOCTYPE name"},
    {"d_no_doctype", true, false, "nothing is validated without a DOCTYPE"},
    {"d_undeclared_outside_model", true, false,
     "undeclared elements are not validated outside a declared model"},
    {"d_nondeterministic", true, false, "non-deterministic models are not refused"},
    {"d_mixed_separators", true, false, "models mixing , and | are read left to right"},
    {"d_id_with_default", true, false, "an ID with a default is not refused"},
    {"d_notation_on_empty", true, false, "a NOTATION attribute on an EMPTY element is not refused"},
    {"d_entity_attribute_parsed", true, false,
     "an ENTITY value naming a parsed entity is not refused"},
    {"d_end_tag_of_empty", false, true,
     "an EMPTY element closes at once: its end tag closes the parent"},
    {"d_attlist_before_element", false, true,
     "an ATTLIST before its ELEMENT is lost, and so is its attribute"},
    {"d_standalone", false, true, "standalone is not an attribute of the XML declaration"},
    {"d_first_pi_not_declaration", false, true,
     "the first instruction is read as the XML declaration"},
    {"d_duplicate_attribute", true, false, "duplicate attributes are not reported"},
    {"d_cdata_in_element_content", true, false,
     "CDATA sections are not validated against content models"},
    {"d_parameter_reference_in_declaration", true, false,
     "parameter references inside declarations are replaced"},
    {"d_nmtoken_list", true, false, "NMTOKEN values are read as lists, like NMTOKENS"},
    {"d_idref_list", true, false, "IDREF values are read as lists, like IDREFS"},
    {"d_entity_list", true, false, "ENTITY values are read as lists, like ENTITIES"},
};

std::string corpusDir() {
    return testsupport::testDataDir() + "/corpus";
}

// The internal forms, by name without ".xml".
std::vector<std::string> corpusNames() {
    std::vector<std::string> names;
    DIR* d = opendir(corpusDir().c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        const std::string f = e->d_name;
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".xml") == 0 &&
            f.find(".ext.xml") == std::string::npos) {
            names.push_back(f.substr(0, f.size() - 4));
        }
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool xmllintValid(const std::string& path, std::string& said) {
    testsupport::ToolResultT r =
        testsupport::runTool({"xmllint", "--valid", "--noout", "--nonet", path}, "", true);
    said = r.m_out;
    return r.m_status == 0 && r.m_out.empty();
}

struct OursT {
    int errors;
    std::string tree;
    std::string last;
};

OursT ours(const std::string& text) {
    Document* d = xmltest::load(text);
    return OursT{xmltest::errorsOf(d), xmltest::dump(d->getRoot()), xmltest::lastError()};
}

using OracleTest = XmlFixture;

}  // namespace

TEST_F(OracleTest, VerdictsAgreeWithXmllintExceptAsListed) {
    ASSERT_EQ(0, testsupport::runTool({"xmllint", "--version"}, "", true).m_status)
        << "xmllint (libxml2-utils) is missing: run scripts/bootstrap test";
    std::map<std::string, const DeviationT*> listed;
    for (const DeviationT& d : c_deviations) listed[d.name] = &d;
    const std::vector<std::string> names = corpusNames();
    ASSERT_LT(50u, names.size());
    for (const std::string& name : names) {
        const std::string path = corpusDir() + "/" + name + ".xml";
        std::string said;
        const bool theirs = xmllintValid(path, said);
        const OursT mine = ours(readFile(path));
        const bool oursValid = mine.errors == 0;
        xml_DeleteAllMemory();
        bool expectOurs = theirs;
        bool expectTheirs = name[0] == 'v';
        if (name[0] == 'd') {
            auto it = listed.find(name);
            ASSERT_NE(listed.end(), it) << name << " has no row among the deviations";
            expectOurs = it->second->oursValid;
            expectTheirs = it->second->xmllintValid;
            listed.erase(it);
        } else {
            ASSERT_TRUE(name[0] == 'v' || name[0] == 'i') << name;
        }
        EXPECT_EQ(expectTheirs, theirs) << name << ": xmllint said\n" << said;
        EXPECT_EQ(expectOurs, oursValid) << name << ": " << mine.errors << " errors, last "
                                         << mine.last;
    }
    for (const auto& row : listed) ADD_FAILURE() << row.first << " is listed but not in the corpus";
}

TEST_F(OracleTest, ExternalFormsReadNoDeclaration) {
    const std::vector<std::string> names = corpusNames();
    int external = 0;
    for (const std::string& name : names) {
        const std::string ext = corpusDir() + "/" + name + ".ext.xml";
        std::ifstream probe(ext);
        if (!probe) continue;
        ++external;
        std::string text = readFile(ext);
        const OursT fromFile = ours(text);
        xml_DeleteAllMemory();
        // The same document with an empty internal subset in place of the
        // system literal.
        const size_t at = text.find(" SYSTEM \"");
        ASSERT_NE(std::string::npos, at) << name;
        const size_t end = text.find('"', at + 9);
        text.replace(at, end + 1 - at, " []");
        const OursT empty = ours(text);
        xml_DeleteAllMemory();
        EXPECT_EQ(empty.errors, fromFile.errors) << name;
        EXPECT_EQ(empty.tree, fromFile.tree) << name;
        EXPECT_EQ(empty.last, fromFile.last) << name;
        // The declarations exist in the DTD file beside it all the same.
        std::string said;
        const bool theirs = xmllintValid(ext, said);
        const bool internal = xmllintValid(corpusDir() + "/" + name + ".xml", said);
        // (An external subset may hold parameter references inside declarations.)
        if (name != "d_parameter_reference_in_declaration") {
            EXPECT_EQ(internal, theirs) << name;
        }
    }
    EXPECT_LT(50, external);
}

TEST(XmllibLoadTest, PrintsAVerdictPerFileAndExitsByTheWorst) {
    const std::string dir = corpusDir() + "/";
    testsupport::ToolResultT r =
        testsupport::runTool({XMLLIB_LOAD, dir + "v_seq.xml", dir + "v_ids.xml"});
    EXPECT_EQ(0, r.m_status);
    EXPECT_EQ(dir + "v_seq.xml: valid\n" + dir + "v_ids.xml: valid\n", r.m_out);

    r = testsupport::runTool({XMLLIB_LOAD, dir + "i_seq_order.xml", dir + "v_seq.xml"});
    EXPECT_EQ(1, r.m_status);
    EXPECT_EQ(dir + "i_seq_order.xml: invalid (2 errors): Content mismatch, stopped at state 1\n" +
                  dir + "v_seq.xml: valid\n",
              r.m_out);

    r = testsupport::runTool({XMLLIB_LOAD, dir + "i_seq_order.xml", dir + "no_such.xml"});
    EXPECT_EQ(2, r.m_status);
    EXPECT_NE(std::string::npos, r.m_out.find("no_such.xml: cannot be read: "));

    EXPECT_EQ(2, testsupport::runTool({XMLLIB_LOAD}, "", true).m_status);
}
