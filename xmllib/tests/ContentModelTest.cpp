// The content-model automaton: compilation, validation, messages, saving,
// limits, and a differential test against std::regex.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/Regex.h"
#include "xmllib/ContentModel.h"
#include "xmllib/Context.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

// What one feed produced. matched tells whether the model could end after the last child, and
// errors counts only what this feed added. last is the parser's latest message overall, so it may
// be older than the feed when errors is 0.
struct RunT {
    bool matched;
    int errors;
    std::string last;
};

// Each test compiles a model from text with model(), or node by node, then runs children through
// it with feed(). Objects are made with new and not deleted one by one, since the library records
// its allocations and releases them together.
class ContentModelTest : public XmlFixture {
protected:
    void SetUp() override {
        XmlFixture::SetUp();
        parser = new Parser(nullptr, nullptr);
    }
    void TearDown() override {
        // The message former is global, so one installed by a test would otherwise shape the
        // messages of the tests after it.
        xml_SetManagerFormer(nullptr);
        XmlFixture::TearDown();
    }

    // The model of a declaration text such as "(a, b?)", read by the parser.
    ContentModel* model(const std::string& spec, Parser* p = nullptr) {
        if (p == nullptr) p = parser;
        // The added ">" ends the declaration. A model left open, such as "(a", therefore meets
        // this character as its illegal token.
        std::istringstream* in = new std::istringstream(spec + ">");
        // The stream is recorded with the library's allocations so that it is released with them;
        // nothing here deletes it.
        xml_Record(in, TYPE_ISTRTREAM);
        p->setInputStream(*in);
        p->inTag = 1;
        ElementDecl* d = new ElementDecl(Name::view("X"));
        d->parseModel(p);
        return d->content;
    }

    // Feeds children by name ("#" is text) to an element X.
    RunT feed(ContentModel* cm, const std::vector<std::string>& children, Parser* p = nullptr) {
        if (p == nullptr) p = parser;
        // The parser's error count runs on over declarations and earlier feeds, so only the
        // difference belongs to this one.
        int before = p->errors;
        Context ctx(new ElementImpl(Name::view("X"), Element::ELT_ELEMENT));
        cm->initContent(&ctx, p);
        // Feeding goes on after a rejected child, which leaves the state as it was. With (a, b?,
        // c*) the children A, B, B go from state 0 to 1 to 2; the second B is an error at state 2,
        // where the model may end, so matched is still true.
        for (const std::string& c : children) {
            Element* e = c == "#" ? static_cast<Element*>(new ElementImpl(Element::ELT_PCDATA))
                                  : new ElementImpl(Name::view(c.c_str()), Element::ELT_ELEMENT);
            cm->checkContent(&ctx, e, p);
        }
        return RunT{ctx.matched != 0, p->errors - before, xmltest::lastError()};
    }

    std::string saved(ContentModel* cm) {
        std::ostringstream out;
        cm->save(out, 0);
        return out.str();
    }

    Parser* parser = nullptr;
};

}  // namespace

// matched and errors are checked separately because neither implies the other. No children for (a,
// b?, c*) give no error but no match either, since feed() does not report an incomplete content,
// while EMPTY given A stays matched with one error. Mixed separators group from the left: (a, b |
// c) is ((a, b) | c), so C alone matches and A, C fails at state 1.
TEST_F(ContentModelTest, ModelsAcceptAndRejectChildSequences) {
    struct CaseT {
        const char* model;
        std::vector<std::string> children;
        bool matched;
        int errors;
        const char* last;  // the last message, when errors
    };
    const CaseT cases[] = {
        {"(a, b?, c*)", {"A"}, true, 0, ""},
        {"(a, b?, c*)", {"A", "C", "C"}, true, 0, ""},
        {"(a, b?, c*)", {"A", "B", "B"}, true, 1, "Pattern mismatch: B at state 2"},
        {"(a, b?, c*)", {"B"}, false, 1, "Pattern mismatch: B at state 0"},
        {"(a, b?, c*)", {"C"}, false, 1, "Pattern mismatch: C at state 0"},
        {"(a, b?, c*)", {}, false, 0, ""},
        {"(#PCDATA | a | b)*", {}, true, 0, ""},
        {"(#PCDATA | a | b)*", {"#", "B", "#", "A", "A"}, true, 0, ""},
        {"(a+)", {"A"}, true, 0, ""},
        {"(a+)", {"A", "A", "A"}, true, 0, ""},
        {"(a+)", {}, false, 0, ""},
        {"((a, b)*, c)", {"A", "B", "A", "B", "C"}, true, 0, ""},
        {"((a, b)*, c)", {"C"}, true, 0, ""},
        {"((a, b)*, c)", {"A", "C"}, false, 1, "Pattern mismatch: C at state 1"},
        {"EMPTY", {"A"}, true, 1, "Unknown element <A> in content <X>"},
        {"EMPTY", {"#"}, true, 1, "Unknown element <PCDATA> in content <X>"},
        {"ANY", {"Q", "#"}, true, 0, ""},
        {"(a | b)", {"X"}, false, 1, "Unknown element <X> in content <X>"},
        {"(a | b)", {"B"}, true, 0, ""},
        {"(a, b | c)", {"C"}, true, 0, ""},
        {"(a, b | c)", {"A", "B"}, true, 0, ""},
        {"(a, b | c)", {"A", "C"}, false, 1, "Pattern mismatch: C at state 1"},
        // A lone (#PCDATA) is text of any length.
        {"(#PCDATA)", {}, true, 0, ""},
        {"(#PCDATA)", {"#", "#"}, true, 0, ""},
        {"(#PCDATA)", {"A"}, true, 1, "Unknown element <A> in content <X>"},
    };
    for (const CaseT& c : cases) {
        // Clearing the last message keeps one from an earlier case from passing for this case's
        // own.
        Parser::ee = nullptr;
        ContentModel* cm = model(c.model);
        int declErrors = parser->errors;
        RunT run = feed(cm, c.children);
        std::string what =
            std::string(c.model) + " with " + std::to_string(c.children.size()) + " children";
        EXPECT_EQ(c.matched, run.matched) << what;
        EXPECT_EQ(c.errors, run.errors) << what;
        if (c.errors > 0) {
            EXPECT_EQ(c.last, run.last) << what;
        }
        EXPECT_EQ(declErrors, parser->errors - run.errors) << what;
    }
}

TEST_F(ContentModelTest, StatesAreNumberedInTheOrderTheyAreFound) {
    ContentModel* cm = model("(a, b?, c*)");
    // Start {a}, after a {b, c, end}, after b or c {c, end}.
    ASSERT_EQ(3, cm->numSymbols());
    EXPECT_EQ(3, cm->numStates());
    // Each row is a state. The first three columns give the next state for A, B and C, with -1 for
    // a mismatch, and the last is 1 where the model may end. A, C, C goes from 0 to 1 to 2 to 2
    // and ends in an accepting row. The states after b and after c have equal sets and so share
    // number 2.
    const int expected[3][4] = {{1, -1, -1, 0}, {-1, 2, 2, 1}, {-1, -1, 2, 1}};
    for (int s = 0; s < cm->numStates(); ++s) {
        // The bound includes numSymbols() itself because the accepting flag sits just past the
        // symbol columns.
        for (int a = 0; a <= cm->numSymbols(); ++a)
            EXPECT_EQ(expected[s][a], cm->row(s)[a]) << s << "," << a;
    }
}

TEST_F(ContentModelTest, MessagesTakeTheManagersForm) {
    int dummy = 0;
    // The manager is only the address of an int, so it serves as a non-null pointer and must never
    // be dereferenced. Its presence changes the text of a mismatch, but not that of an unknown
    // element.
    ngi_InteractionManagerI* manager = reinterpret_cast<ngi_InteractionManagerI*>(&dummy);
    Parser* withManager = new Parser(nullptr, manager);
    ContentModel* cm = model("(a, b)", withManager);
    feed(cm, {"B"}, withManager);
    EXPECT_EQ("Invalid element in content REVISIT", xmltest::lastError());
    feed(cm, {"Z"}, withManager);
    EXPECT_EQ("Unknown element <Z> in content <X>", xmltest::lastError());
    struct SeenT {
        static std::string form(ngi_InteractionManagerI*, unsigned long code, const char* record,
                                const XmlArgT* args, size_t n) {
            return std::to_string(code) + "|" + MessageText(record) + "|" +
                   (n > 0 && args[0].s ? args[0].s : "");
        }
    };
    // This former returns its inputs joined by bars. The expected text thus shows that it gets the
    // record with %1$s still in place and the argument separately.
    xml_SetManagerFormer(&SeenT::form);
    feed(cm, {"B"}, withManager);
    EXPECT_EQ(std::to_string(0xE077004DUL) + "|Invalid element in content %1$s|REVISIT",
              xmltest::lastError());
}

TEST_F(ContentModelTest, SaveWritesBinaryNodes) {
    // Saved models show the binary tree. A list nests to the left, and "+" has no node of its own:
    // x+ becomes x followed by x*, so the whole operand appears twice in the last case.
    const std::pair<const char*, const char*> cases[] = {
        {"(a,b,c)", "((A,B),C)"}, {"(a+)", "(A,A*)"},
        {"(a?)", "A?"},           {"(a)", "A"},
        {"(a|b)*", "(A|B)*"},     {"EMPTY", "EMPTY"},
        {"ANY", "ANY"},           {"((a,b)|c)+", "(((A,B)|C),((A,B)|C)*)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, saved(model(c.first))) << c.first;
    EXPECT_STREQ("Content: type=ELEMENTS", model("(a)")->toString());
    EXPECT_STREQ("Content: type=*UNKNOWN*", (new ContentModel())->toString());
}

TEST_F(ContentModelTest, ModelsBuiltNodeByNodeCompile) {
    ContentModel* cm = new ContentModel();
    // The type is set by hand because no declaration is parsed here to set it.
    cm->type = ContentModel::CHILDREN;
    Node* a = cm->makeTerminal(Name::create("A"));
    Node* b = cm->makeTerminal(Name::create("B"));
    // An optional item is a choice between the item and the empty node, which save() writes as
    // "A?".
    cm->compile(cm->makeSequence(cm->makeChoice(a, cm->makeEmpty()), b), parser);
    EXPECT_EQ("(A?,B)", saved(cm));
    EXPECT_TRUE(feed(cm, {"B"}).matched);
    EXPECT_TRUE(feed(cm, {"A", "B"}).matched);
    EXPECT_FALSE(feed(cm, {"A"}).matched);
}

// Sets of positions are 32 bits wide and also hold the end of the model, which leaves room for 31
// name occurrences. Occurrences count, not distinct names, so the copy made by "+" counts too: one
// name under five nested "+" already needs 32.
TEST_F(ContentModelTest, ThirtyOneOccurrencesCompileAndMoreAreRefused) {
    auto names = [](int n) {
        std::string spec = "(";
        for (int i = 0; i < n; ++i)
            spec += (i > 0 ? "," : "") + std::string("e") + std::to_string(i);
        return spec + ")";
    };
    int before = parser->errors;
    ContentModel* fits = model(names(31));
    EXPECT_EQ(before, parser->errors);
    EXPECT_EQ(ContentModel::CHILDREN, fits->type);
    std::vector<std::string> all;
    for (int i = 0; i < 31; ++i) all.push_back("E" + std::to_string(i));
    EXPECT_TRUE(feed(fits, all).matched);
    // A single E0 is a legal start and gives no error, but the sequence cannot end before all 31
    // names.
    EXPECT_FALSE(feed(fits, {"E0"}).matched);
    // One more occurrence exceeds the set width: refused and taken as ANY.
    ContentModel* over = model(names(32));
    EXPECT_EQ("Content model too large: validated as ANY", xmltest::lastError());
    EXPECT_EQ(ContentModel::ANY, over->type);
    RunT run = feed(over, {"E5", "E0", "#"});
    EXPECT_TRUE(run.matched);
    EXPECT_EQ(0, run.errors);
    // "+" copies its operand: 16 names doubled are 32 positions.
    EXPECT_EQ(ContentModel::ANY, model("(" + names(16) + "+)")->type);
    // Nested "+" would double without end; the copies stop at the limit.
    EXPECT_EQ(
        ContentModel::ANY,
        model("((((((((((((((((((((((((a+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)+)")->type);
}

// The limit here is on states, not positions. To know whether an a stood k+1 places before the
// end, the automaton must remember the last k+1 letters, which takes 2^(k+1) states. Ten trailing
// groups need 2048 states although they have only 23 positions; four need the 32 checked below.
TEST_F(ContentModelTest, AModelWithTooManyStatesIsRefused) {
    std::string spec = "((a|b)*, a";
    for (int i = 0; i < 10; ++i) spec += ", (a|b)";
    ContentModel* cm = model(spec + ")");
    EXPECT_EQ(ContentModel::ANY, cm->type);
    std::string fewer = "((a|b)*, a";
    for (int i = 0; i < 4; ++i) fewer += ", (a|b)";
    ContentModel* fine = model(fewer + ")");
    EXPECT_EQ(ContentModel::CHILDREN, fine->type);
    EXPECT_EQ(32, fine->numStates());
}

TEST_F(ContentModelTest, IllegalTokensAndMissingItemsEndTheModel) {
    int before = parser->errors;
    ContentModel* cm = model("(a, , b)");
    EXPECT_EQ(before + 1, parser->errors);
    EXPECT_EQ("Expected name or (", xmltest::lastError());
    // The missing item is reported and skipped, leaving a usable model equal to (a, b).
    EXPECT_TRUE(feed(cm, {"A", "B"}).matched);
    model("(a b)");
    // The message gives the token as a number and then as a character: -4 becomes the byte 0xFC,
    // and 62 is the ">" that model() appends.
    EXPECT_EQ("Illegal token in content model -4\xFC", xmltest::lastError());
    model("(a");
    EXPECT_EQ("Illegal token in content model 62>", xmltest::lastError());
}

// One declaration may hold several specifications, and the last one must replace the earlier ones
// completely, including their symbols and table, even when errors lie between them.
TEST_F(ContentModelTest, EachSpecificationBuildsItsOwnModel) {
    std::string names = "(TITLE";
    // TITLE and N1 to N28 make 29 symbols, so a table sized for the single symbol of the first
    // specification would be far too narrow.
    for (int i = 1; i <= 28; ++i) names += "|N" + std::to_string(i);
    names += ")*";
    struct CaseT {
        std::string spec;
        const char* saved;  // the last specification's model
        int symbols;
        int errors;
        const char* last;
    };
    const CaseT cases[] = {
        {"(a)(b,c)", "(B,C)", 2, 0, ""},
        {"(a) x EMPTY (a|b|c)", "((A|B)|C)", 3, 1, "Unknown token in element decl -4\xFC"},
        {"((a,b)|)x EMPTY ((a,b)|(c,(d|e)))*", "((A,B)|(C,(D|E)))*", 5, 2,
         "Unknown token in element decl -4\xFC"},
        {"()|eMPTY(d|e", "(D|E)", 2, 3, "Illegal token in content model 62>"},
        {"(a|b|c|d|e|f) x EMPTY (g)", "G", 1, 1, "Unknown token in element decl -4\xFC"},
        {"(TITLE) x EMPTY " + names, nullptr, 29, 1, "Unknown token in element decl -4\xFC"},
        // After a model a keyword is a name like any other.
        {"(a) ANY (b)", "B", 1, 1, "Unknown token in element decl -4\xFC"},
        {"(a) (b) EMPTY", "B", 1, 1, "Unknown token in element decl -4\xFC"},
        {"EMPTY (a|b)", "(A|B)", 2, 0, ""},
    };
    for (const CaseT& c : cases) {
        int before = parser->errors;
        Parser::ee = nullptr;
        ContentModel* cm = model(c.spec);
        EXPECT_EQ(c.errors, parser->errors - before) << c.spec;
        EXPECT_EQ(c.last, xmltest::lastError()) << c.spec;
        if (c.saved != nullptr) EXPECT_EQ(c.saved, saved(cm)) << c.spec;
        // Symbols left from an earlier specification would raise this count: (a|b|c|d|e|f)
        // followed by (g) must leave 1, not 7.
        EXPECT_EQ(c.symbols, cm->numSymbols()) << c.spec;
        // Every row is as wide as this model's symbols and names its states.
        for (int s = 0; s < cm->numStates(); ++s)
            for (int a = 0; a < cm->numSymbols(); ++a)
                EXPECT_GT(cm->numStates(), cm->row(s)[a]) << c.spec;
    }
}

namespace {

// A random model over the names a to d and the same as a regular expression.
struct GenT {
    ContentModel* cm;
    std::mt19937& random;
    // Leaves still to be made. It is a soft limit: once it runs low each pending operand still
    // becomes one leaf, and the copies made for "+" are not charged.
    int budget;

    // Builds the same random expression twice, as nodes of cm and as regex text. Kinds 0 and 1
    // give a leaf; a depth above 5 or a spent budget forces one, which ends the recursion.
    std::pair<Node*, std::string> node(int depth) {
        int kind = (depth > 5 || budget <= 1) ? 0 : static_cast<int>(random() % 7);
        if (kind <= 1) {
            --budget;
            char letter = static_cast<char>('a' + random() % 4);
            // Model names are in upper case while the regex and its words use lower case, so c in
            // the text is the element C.
            char upper[2] = {static_cast<char>(letter - 'a' + 'A'), 0};
            return {cm->makeTerminal(Name::create(upper)), std::string(1, letter)};
        }
        // Operands are drawn in separate statements, left before right. As arguments of one call
        // their order would be unspecified, and a seed could give different models.
        auto l = node(depth + 1);
        switch (kind) {
            case 2: {
                auto r = node(depth + 1);
                return {cm->makeSequence(l.first, r.first), "(?:" + l.second + r.second + ")"};
            }
            case 3: {
                auto r = node(depth + 1);
                return {cm->makeChoice(l.first, r.first), "(?:" + l.second + "|" + r.second + ")"};
            }
            case 4:
                return {cm->makeClosure(l.first), "(?:" + l.second + ")*"};
            case 5:
                return {cm->makeChoice(l.first, cm->makeEmpty()), "(?:" + l.second + ")?"};
            default:
                // The repeated part gets a clone, so that the two occurrences of the operand have
                // nodes of their own.
                return {cm->makeSequence(l.first, cm->makeClosure(l.first->clone(cm))),
                        "(?:" + l.second + ")+"};
        }
    }
};

}  // namespace

TEST_F(ContentModelTest, AgreesWithRegularExpressions) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(20261215);
    int compiled = 0;
    for (int round = 0; round < 400; ++round) {
        ContentModel* cm = new ContentModel();
        cm->type = ContentModel::CHILDREN;
        GenT gen{cm, random, 1 + static_cast<int>(random() % 31)};
        auto made = gen.node(0);
        cm->compile(made.first, parser);
        // A model that compile() refuses becomes ANY and would accept every word, so it cannot be
        // compared with the regex.
        if (cm->type != ContentModel::CHILDREN) continue;  // beyond the limits
        ++compiled;
        // The breadth-first matcher of libstdc++: nested stars would make
        // the backtracking one exponential.
        std::regex re(made.second, std::regex::ECMAScript | std::regex_constants::__polynomial);
        for (int s = 0; s < 12; ++s) {
            int length = static_cast<int>(random() % 7);
            std::string word;
            std::vector<std::string> children;
            for (int i = 0; i < length; ++i) {
                char letter = static_cast<char>('a' + random() % 5);  // e is in no model
                word += letter;
                children.push_back(std::string(1, static_cast<char>(letter - 'a' + 'A')));
            }
            RunT run = feed(cm, children);
            // Both conditions are needed: after a rejected child the state stays put, and the run
            // may still end matched.
            bool ours = run.errors == 0 && run.matched;
            EXPECT_EQ(std::regex_match(word, re), ours) << made.second << " on \"" << word << "\"";
        }
        // Memory is released every 50 rounds to keep the test small. The parser goes with it and
        // must be made anew, and no model made earlier may be used afterwards.
        if (round % 50 == 49) {
            xml_DeleteAllMemory();
            parser = new Parser(nullptr, nullptr);
        }
    }
    // Guards against a test that passes by skipping: more than 300 of the 400 models must have
    // been compared.
    EXPECT_GT(compiled, 300);
}
