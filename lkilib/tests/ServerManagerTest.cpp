/*
 * Checks how the server manager loads, orders, rejects, replaces and fails over locations, and how
 * it turns a path into a URL. The loading tests write an INI text, load it as a configuration key
 * and compare the listed names, the result and the log. The resolving tests make one location
 * current, resolve a path against it and read both the URL and the ServerLocation value left in
 * the task environment. Locations obtained from FindServer and GetCurrentServer carry a reference
 * that the test releases, and resolved locations go back through FreeResolvedUrl. The upload and
 * download managers are static and outlive a test, so they are dropped before a test that needs
 * its own configuration.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "common/comlib/ComServerCounterC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/EnvPreferencesC.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerLocationC.h"
#include "lkilib/LkiServerManagerC.h"
#include "lkilib/tests/LkiTestSupport.h"
#include "lkilib/tests/NetLogCapture.h"
#include "lkilib/tests/ServerManagerReset.h"

namespace {

using lkitest::item;
using lkitest::nameOf;
using lkitest::names;
using lkitest::s;
using lkitest::setItem;
using lkitest::str;
using StrV = std::vector<std::string>;
typedef LkiServerManagerI MgrI;

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". An empty p_Part would give the text's length plus one.
size_t count(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1)) ++n;
    return n;
}

// The index follows the vtable pointer directly. The asserts below only compare order, so padding
// between the fields is allowed.
static_assert(FIELD_OFFSET(LkiServerManagerC, m_CurrentServerIndex) == sizeof(void*), "index first");
static_assert(FIELD_OFFSET(LkiServerManagerC, m_Servers) > FIELD_OFFSET(LkiServerManagerC, m_CurrentServerIndex), "");
static_assert(FIELD_OFFSET(LkiServerManagerC, m_BadServers) > FIELD_OFFSET(LkiServerManagerC, m_Servers), "");
static_assert(FIELD_OFFSET(LkiServerManagerC, m_Rules) > FIELD_OFFSET(LkiServerManagerC, m_BadServers), "");
static_assert(FIELD_OFFSET(LkiServerManagerC, m_ServerNames) > FIELD_OFFSET(LkiServerManagerC, m_Rules), "");
// The resolved location starts with its URL part and its own pointers follow without a gap, first
// the location and then the manager. A field added between them breaks one of these two asserts.
static_assert(FIELD_OFFSET(LkiResolvedLocationC, m_Location) == sizeof(URLC), "after the URL");
static_assert(FIELD_OFFSET(LkiResolvedLocationC, m_ServerManager) ==
                  sizeof(URLC) + sizeof(void*), "then the manager");
// decltype of a member name gives the type as declared, so const and long must both match; an int
// would not compile here.
static_assert(std::is_same<decltype(LkiServerManagerC::s_LowPriority), const long>::value, "64-bit");

TEST(LkiServerManager, SlotOrder) {
    // AddServer has two overloads, and its address is ambiguous until a member pointer type picks
    // one of them. These two types do that for the table below.
    typedef ErrorT (MgrI::*AddObjT)(JexLKIServerLocationI*);
    typedef ErrorT (MgrI::*AddUrlT)(StringC, StringC, StringC);
    const testsupport::SlotT slots[] = {
        SLOT(MgrI, LoadDownloadServers),     SLOT(MgrI, LoadUploadServers),
        SLOT(MgrI, LoadServersFromRegistry), SLOT_AS(MgrI, AddServer, AddObjT),
        SLOT_AS(MgrI, AddServer, AddUrlT),   SLOT(MgrI, RemoveServer),
        SLOT(MgrI, FindServer),              SLOT(MgrI, ClearServers),
        SLOT(MgrI, GetNumberOfServers),      SLOT(MgrI, ResolveUrlFromRule),
        SLOT(MgrI, ResolveUrlFromPath),      SLOT(MgrI, FreeResolvedUrl),
        SLOT(MgrI, GetServer),               SLOT(MgrI, GetCurrentServer),
        SLOT(MgrI, MarkAsBad),               SLOT(MgrI, SortOnPriority),
        SLOT(MgrI, LoadRules),               SLOT(MgrI, LoadRulesFromRegistry),
        SLOT(MgrI, LoadServerFromRegistry),
    };
    testsupport::expectSlots(slots, 19, 2);  // after the two destructor slots
    EXPECT_EQ(LkiServerManagerC::s_HighPriority, 0);
    EXPECT_EQ(LkiServerManagerC::s_MediumPriority, 50);
    EXPECT_EQ(LkiServerManagerC::s_LowPriority, 100);
    // The default equals the medium priority; it is the 50 that later tests find on locations
    // stored without a priority.
    EXPECT_EQ(LkiServerManagerC::s_DefaultPriority, 50);
}

// Holds one manager for the whole test. A test that loads several configurations in a row has to
// call ClearServers between them, or the earlier locations stay listed.
class LkiManagerStore : public lkitest::StoreFixture {
protected:
    // Loads the sections (each "Name]\nValues") under UploadSettings.
    ErrorT load(const std::vector<std::string>& p_Sections) {
        std::string text;
        for (const std::string& section : p_Sections) {
            // The section text brings its own closing bracket: "A]\nHost=a" becomes a key named A
            // below UploadSettings, with its values on the lines after it.
            text += "[Corvane\\Common\\UploadSettings\\" + section + "\n";
        }
        // Without sections the bare key is still written. It then exists with no subkeys and
        // loading gives 1, whereas a key that does not exist gives 0x80000001.
        machine(text.empty() ? "[Corvane\\Common\\UploadSettings]\n" : text);
        return m_manager.LoadServersFromRegistry(key("Common\\UploadSettings"), s("Upload"));
    }
    LkiServerManagerC m_manager;
};

// Each location that cannot be used is named with why; a priority that is
// no number is named and takes 50.
TEST_F(LkiManagerStore, OrderAndValidityOverSubkeys) {
    // These pieces rebuild the log lines word for word, so a changed message has to be changed
    // here too. The leading "ERROR: " and "WARNING: " are also what the total at the end of the
    // loop counts.
    const std::string notUsed = "ERROR: Upload location '";
    const std::string badHost = "' holds '/', '@', '?', '#', a space or a control character";
    const std::string badPort = "' is not a port number from 1 to 65535";
    const std::string share = "' is not used: a file location's Directory cannot name a share of another machine";
    // Builds the expected warning for a priority that is no number, with the value quoted as it is
    // stored.
    const auto priority = [](const std::string& p_Name, const std::string& p_Value) {
        return "WARNING: Upload location '" + p_Name + "': setting 'Priority' is '" + p_Value +
               "', which is not a number: 50 is taken";
    };
    // One configuration and what loading it must give. The sections are listed in enumeration
    // order, which decides the order of equal priorities.
    struct CaseT {
        const char* m_what;
        std::vector<std::string> m_sections;
        // Follows the last location read: a usable one followed by an unusable one gives 1
        // although the first is listed, and no location at all gives 1 too.
        ErrorT m_result;
        // Ascending by priority. "high" takes 50 here and so comes before 100, 101 and 150, while
        // the array alone would rank that text as 101. An empty Priority also takes 50, but
        // without a warning.
        StrV m_order;
        // Parts of lines are enough, as the check searches the log text. The Tab host's entry
        // stops at the opening quote of the value for that reason.
        StrV m_said;  // the log's lines, each once
    } cases[] = {
        {"priorities 10, 5 and none",
         {"A]\nProtocol=http\nHost=a\nPriority=10", "B]\nProtocol=http\nHost=b\nPriority=5",
          "C]\nProtocol=http\nHost=c"},
         0, {"B", "A", "C"}, {}},
        {"equal priorities keep enumeration order",
         {"Z]\nProtocol=http\nHost=z\nPriority=20", "Y]\nProtocol=http\nHost=y\nPriority=20"},
         0, {"Z", "Y"}, {}},
        {"a priority that is no number takes 50",
         {"P150]\nProtocol=http\nHost=a\nPriority=150", "P101]\nProtocol=http\nHost=a\nPriority=101",
          "H]\nProtocol=http\nHost=a\nPriority=high", "P100]\nProtocol=http\nHost=a\nPriority=100"},
         0, {"H", "P100", "P101", "P150"}, {priority("H", "high")}},
        {"priority texts",
         {"Plus]\nProtocol=http\nHost=a\nPriority=+7",
          "Tr]\nProtocol=http\nHost=a\nPriority=7a", "Hex]\nProtocol=http\nHost=a\nPriority=0x10",
          "Six]\nProtocol=http\nHost=a\nPriority=6", "Empty]\nProtocol=http\nHost=a\nPriority="},
         0, {"Six", "Plus", "Tr", "Hex", "Empty"}, {priority("Tr", "7a"), priority("Hex", "0x10")}},
        {"ftp without Host and Directory", {"F]\nProtocol=ftp\nUser=u"}, 1, {},
         {notUsed + "F' is not used: it has neither a Host nor a Directory"}},
        {"no Protocol", {"N]\nHost=h"}, 1, {}, {notUsed + "N' is not used: it has no Protocol"}},
        {"file with a Host", {"F]\nProtocol=FILE\nHost=h\nDirectory=/x"}, 1, {},
         {notUsed + "F' is not used: a file location has no Host"}},
        {"file with //srv/share", {"F]\nProtocol=file\nDirectory=//srv/share"}, 1, {}, {notUsed + "F" + share}},
        {"file with \\\\srv\\share", {"F]\nProtocol=file\nDirectory=\\\\srv\\share"}, 1, {}, {notUsed + "F" + share}},
        {"file with //", {"F]\nProtocol=file\nDirectory=//"}, 0, {"F"}, {}},
        {"file with a directory", {"F]\nProtocol=file\nDirectory=/var/upload"}, 0, {"F"}, {}},
        {"ftp with a Directory only", {"F]\nProtocol=ftp\nDirectory=in"}, 0, {"F"}, {}},
        {"hosts that would move the URL",
         {"Slash]\nProtocol=http\nHost=a/b", "At]\nProtocol=http\nHost=u@evil",
          "Q]\nProtocol=http\nHost=a?b", "Hash]\nProtocol=http\nHost=a#b",
          "Space]\nProtocol=http\nHost=\"a b\"", "Tab]\nProtocol=http\nHost=\"a\tb\"",
          "Ok]\nProtocol=http\nHost=ok.example"},
         0, {"Ok"},
         {notUsed + "Slash' is not used: its Host 'a/b" + badHost, notUsed + "At' is not used: its Host 'u@evil" + badHost,
          notUsed + "Q' is not used: its Host 'a?b" + badHost, notUsed + "Hash' is not used: its Host 'a#b" + badHost,
          notUsed + "Space' is not used: its Host '\"a b\"" + badHost, notUsed + "Tab' is not used: its Host '"}},
        {"directories with a control character are never sent",
         {"Tab]\nProtocol=http\nHost=a\nDirectory=/up\tload", "Esc]\nProtocol=ftp\nHost=a\nDirectory=in\x1b",
          "Del]\nProtocol=https\nHost=a\nDirectory=/a\x7f", "Ok]\nProtocol=http\nHost=a\nDirectory=/two words/site#2%"},
         0, {"Ok"},
         {notUsed + "Tab' is not used: its Directory '/up?load' holds a control character",
          notUsed + "Esc' is not used: its Directory 'in?' holds a control character",
          notUsed + "Del' is not used: its Directory '/a?' holds a control character"}},
        {"ports",
         {"Zero]\nProtocol=http\nHost=a\nPort=0", "Big]\nProtocol=http\nHost=a\nPort=65536",
          "Alpha]\nProtocol=http\nHost=a\nPort=abc", "Sign]\nProtocol=http\nHost=a\nPort=+80",
          "Max]\nProtocol=http\nHost=a\nPort=65535", "None]\nProtocol=http\nHost=a\nPort="},
         0, {"Max", "None"},
         {notUsed + "Zero' is not used: its Port '0" + badPort, notUsed + "Big' is not used: its Port '65536" + badPort,
          notUsed + "Alpha' is not used: its Port 'abc" + badPort, notUsed + "Sign' is not used: its Port '+80" + badPort}},
        {"the last location decides the result",
         {"Ok]\nProtocol=http\nHost=a", "Bad]\nProtocol=http"}, 1, {"Ok"},
         {notUsed + "Bad' is not used: it has neither a Host nor a Directory"}},
        {"no subkeys", {}, 1, {}, {}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_what);
        // Made anew for each case and before the load, so the text holds the messages of this case
        // alone.
        lkitest::NetLogCaptureT log;
        // The manager is shared by all cases, so the locations of the previous one must go first.
        m_manager.ClearServers();
        EXPECT_EQ(load(c.m_sections), c.m_result);
        EXPECT_EQ(names(m_manager), c.m_order);
        const std::string text = log.text();
        for (const std::string& line : c.m_said) {
            // Exactly one hit: a missing message and a repeated one both fail.
            EXPECT_EQ(1u, count(text, line)) << line << "\n" << text;
        }
        // The total catches messages nobody expected. A case with an empty list therefore demands
        // a load without errors or warnings.
        EXPECT_EQ(c.m_said.size(), count(text, "ERROR: ") + count(text, "WARNING: ")) << text;
    }
    // A missing key.
    EXPECT_EQ(m_manager.LoadServersFromRegistry(key("Common\\Nowhere"), s("Upload")),
              ErrorT{0x80000001});
}

TEST_F(LkiManagerStore, LoaderSetsTypeAndDefaultPriority) {
    // The stored Type disagrees with the "Upload" that load passes on purpose, to show that the
    // loader's type wins over the stored one.
    load({"C]\nProtocol=http\nHost=c\nType=Download\nPassword=!A2abc"});
    JexLKIServerLocationI* location = m_manager.GetCurrentServer();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(item(location, "Type"), "Upload");
    EXPECT_EQ(item(location, "Priority"), "50");
    // The password attribute comes back character for character as it was stored.
    EXPECT_EQ(item(location, "Password"), "!A2abc");
    location->Release();
    // An empty type leaves Type as stored.
    machine("[Corvane\\Common\\DownloadSettings\\D]\nProtocol=http\nHost=d\nType=Mine\n");
    EXPECT_EQ(m_manager.LoadServerFromRegistry(key("Common\\DownloadSettings\\D"), StringC()), 0);
    // C from the first load is still listed, so D is fetched by its name and not as the current
    // server.
    JexLKIServerLocationI* d = m_manager.FindServer(s("D"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(item(d, "Type"), "Mine");
    d->Release();
}

// Makes a location the manager can use, with its name as the host. An empty p_Priority leaves the
// attribute out, and the caller owns the one reference.
LkiServerLocationC* location(const std::string& p_Name, const std::string& p_Priority) {
    LkiServerLocationC* made = new LkiServerLocationC();
    made->m_Name = s(p_Name);
    setItem(made, "Protocol", "http");
    setItem(made, "Host", p_Name);
    if (!p_Priority.empty()) setItem(made, "Priority", p_Priority);
    return made;
}

TEST(LkiServerManagerList, AddReplaceRemoveAndClear) {
    const long before = ComServerCounterC::GetCount();
    {
        LkiServerManagerC manager;
        const long empty = ComServerCounterC::GetCount();  // the embedded rule object
        // Adding or removing null is an error, unlike MarkAsBad, where null stands for the current
        // server.
        EXPECT_EQ(manager.AddServer(nullptr), ErrorT{0x80000006});
        EXPECT_EQ(manager.RemoveServer(nullptr), ErrorT{0x80000006});
        LkiServerLocationC* a = location("a", "10");
        LkiServerLocationC* b = location("b", "");
        EXPECT_EQ(manager.AddServer(a), 0);
        EXPECT_EQ(manager.AddServer(b), 0);
        // The default is written into the caller's own object, which had no Priority before it was
        // added.
        EXPECT_EQ(item(b, "Priority"), "50");
        // An object of a listed name replaces the listed one.
        LkiServerLocationC* a2 = location("a", "60");
        EXPECT_EQ(manager.AddServer(a2), 0);
        // The new object takes the place its own priority gives it: the old a with 10 stood before
        // b, the new one with 60 stands behind b's 50.
        EXPECT_EQ(names(manager), (StrV{"b", "a"}));
        JexLKIServerLocationI* found = manager.FindServer(s("a"));
        // The same pointer comes back, so the list holds the object itself and not a copy.
        EXPECT_EQ(found, a2);
        found->Release();
        EXPECT_EQ(manager.FindServer(s("A")), nullptr);  // names are exact
        // Removal is by identity: the replaced object is no longer listed.
        EXPECT_EQ(manager.RemoveServer(a), ErrorT{0x80000001});
        EXPECT_EQ(manager.RemoveServer(a2), 0);
        EXPECT_EQ(names(manager), (StrV{"b"}));
        // A URL location of a listed name fails; after ClearServers it is taken.
        EXPECT_EQ(manager.AddServer(s("b"), s("http://x/"), StringC()), ErrorT{0x80000001});
        EXPECT_EQ(manager.AddServer(s("c"), s("ftp://u:pw@ftp.example/in/box"), s("7")), 0);
        // c was given priority 7 and goes before b with 50.
        EXPECT_EQ(names(manager), (StrV{"c", "b"}));
        EXPECT_EQ(manager.ClearServers(), 0);
        EXPECT_EQ(manager.GetNumberOfServers(), 0u);
        EXPECT_EQ(manager.GetServer(0), nullptr);
        // Accepted now, so clearing the list also frees the names for new locations.
        EXPECT_EQ(manager.AddServer(s("b"), s("http://x/up"), StringC()), 0);
        JexLKIServerLocationI* url = manager.GetCurrentServer();
        EXPECT_EQ(item(url, "Protocol"), "http");
        EXPECT_EQ(item(url, "Host"), "x");
        EXPECT_EQ(item(url, "Port"), "80");  // the scheme's standard port
        EXPECT_EQ(item(url, "Directory"), "/up");
        EXPECT_EQ(item(url, "Priority"), "50");
        url->Release();
        // ClearServers gave up the manager's references only; these objects lived on through the
        // test's own and end here.
        a->Release();
        b->Release();
        a2->Release();
        manager.ClearServers();
        // A cleared manager is back at the count it had when new, which still includes its
        // embedded rule object. The count from before the manager returns only after the block has
        // ended.
        EXPECT_EQ(ComServerCounterC::GetCount(), empty);
    }
    EXPECT_EQ(ComServerCounterC::GetCount(), before);
}

TEST(LkiServerManagerList, UrlLocationKeepsItsCredentials) {
    LkiServerManagerC manager;
    // The URL is split into attributes. The port written in it is kept, where a URL without one
    // gets the standard port of its scheme.
    ASSERT_EQ(manager.AddServer(s("c"), s("ftp://u:pw@ftp.example:2121/in"), StringC()), 0);
    JexLKIServerLocationI* c = manager.GetCurrentServer();
    EXPECT_EQ(item(c, "User"), "u");
    EXPECT_EQ(item(c, "Password"), "pw");
    EXPECT_EQ(item(c, "Port"), "2121");
    c->Release();
}

// A URL location's folder is held as the name it stands for (its escapes
// decoded once) and goes back into URLs escaped as it was.
TEST(LkiServerManagerList, AUrlLocationsFolderIsTheNameItsEscapesGive) {
    envtest::ContextChainT contexts(1);  // resolving sets ServerLocation there
    LkiServerManagerC manager;
    ASSERT_EQ(manager.AddServer(s("c"), s("ftp://ftp.example/two%20words/100%25/%2Fx"), StringC()), 0);
    JexLKIServerLocationI* c = manager.GetCurrentServer();
    // "two%20words" becomes "two words", "100%25" becomes "100%", and "%2Fx" becomes "/x" behind
    // the slash already there, hence the double slash. Decoding runs once, so the '%' that comes
    // out of "%25" is not read as the start of another escape.
    EXPECT_EQ(item(c, "Directory"), "/two words/100%//x");
    LkiResolvedLocationC* resolved = manager.ResolveUrlFromPath(s("a"), c);
    ASSERT_NE(resolved, nullptr);
    // The space and the '%' are escaped again. The slash that came from "%2F" is by now an
    // ordinary slash of the folder and is written as one.
    EXPECT_EQ(str(resolved->GetURL()), "ftp://ftp.example/two%20words/100%25//x/a");
    manager.FreeResolvedUrl(resolved);
    c->Release();
}

TEST(LkiServerManagerList, MarkAsBadFailsOverThroughTheWholeList) {
    envtest::ContextChainT contexts(1);  // resolving sets ServerLocation there
    LkiServerManagerC manager;
    EXPECT_EQ(manager.MarkAsBad(nullptr), ErrorT{0x80000001});  // nothing to record
    EXPECT_EQ(manager.m_BadServers.GetSize(), 0u);
    // Added out of order on purpose; sorted by priority the list is s1, s2, s3 and s1 is current.
    for (const char* p : {"3", "1", "2"}) {
        LkiServerLocationC* made = location(std::string("s") + p, p);
        manager.AddServer(made);
        made->Release();
    }
    // A null location means the current server, so this resolves against s1.
    LkiResolvedLocationC* resolved = manager.ResolveUrlFromPath(s("f"), nullptr);
    ASSERT_NE(resolved, nullptr);
    // The report reaches the manager through the resolved location, and s1 leaves the list.
    resolved->MarkAsBad();
    EXPECT_EQ(names(manager), (StrV{"s2", "s3"}));
    // The bad list keeps the location alive for the resolved location.
    EXPECT_EQ(str(resolved->GetUser()), "");
    EXPECT_EQ(nameOf(resolved->GetServerLocation()), "s1");
    manager.FreeResolvedUrl(resolved);
    // Null marks the current server, which is s2 now, so s3 is the one left.
    EXPECT_EQ(manager.MarkAsBad(nullptr), 0);
    JexLKIServerLocationI* last = manager.GetCurrentServer();
    EXPECT_EQ(nameOf(last), "s3");
    EXPECT_EQ(manager.MarkAsBad(last), 0);
    // Released after the call, so the pointer handed to MarkAsBad stays valid whatever the manager
    // does with its own reference.
    last->Release();
    EXPECT_EQ(manager.GetNumberOfServers(), 0u);
    EXPECT_EQ(manager.GetCurrentServer(), nullptr);
    // With no server left to try, resolving gives null, which callers have to expect after the
    // last failover.
    EXPECT_EQ(manager.ResolveUrlFromPath(s("f"), nullptr), nullptr);
    // s1, s2 and s3 have all moved over; a marked location is kept here and not thrown away.
    EXPECT_EQ(manager.m_BadServers.GetSize(), 3u);
    EXPECT_EQ(manager.FreeResolvedUrl(nullptr), 0);
}

TEST(LkiServerManagerList, SortOnPriorityAndRules) {
    LkiServerManagerC manager;
    LkiServerLocationC* a = location("a", "5");
    LkiServerLocationC* b = location("b", "9");
    manager.AddServer(a);
    manager.AddServer(b);
    // Changing the attribute does not move the location; the list keeps its old order until
    // SortOnPriority. The values 10 and 9 also show that numbers are compared, since as text "10"
    // would come before "9".
    setItem(a, "Priority", "10");  // changed after insertion
    EXPECT_EQ(manager.SortOnPriority(), 0);
    EXPECT_EQ(names(manager), (StrV{"b", "a"}));
    EXPECT_EQ(manager.LoadRules(), 0);
    // Gives null although two servers are listed, so a caller cannot count on a rule to yield a
    // URL.
    EXPECT_EQ(manager.ResolveUrlFromRule(s("Inventory"), nullptr), nullptr);
    a->Release();
    b->Release();
}

// Resolves paths against one location at a time and hides the freeing of the result. The manager
// lives as long as the test, and so does what resolving leaves in the task environment.
class LkiResolve : public lkitest::StoreFixture {
protected:
    // A location of the given attributes (name, value pairs) as current.
    JexLKIServerLocationI* current(const std::vector<std::pair<const char*, std::string>>& p_Attrs) {
        // The new location has to be the only one, or an earlier one with an equal or lower
        // priority would stay current.
        m_manager.ClearServers();
        LkiServerLocationC* made = new LkiServerLocationC();
        made->m_Name = s("L");
        for (const auto& attr : p_Attrs) setItem(made, attr.first, attr.second);
        m_manager.AddServer(made);
        made->Release();
        // The reference is already released, so the pointer is borrowed from the manager's list
        // and is good until the next ClearServers.
        return made;
    }
    // Copies the URL, and the native path if asked for, before the resolved location is freed. On
    // failure it returns "(null)" and leaves p_Native untouched.
    std::string resolve(const std::string& p_Path, std::string* p_Native = nullptr) {
        LkiResolvedLocationC* resolved = m_manager.ResolveUrlFromPath(s(p_Path), nullptr);
        if (resolved == nullptr) return "(null)";
        const std::string url = str(resolved->GetURL());
        if (p_Native != nullptr) *p_Native = str(resolved->GetNative());
        m_manager.FreeResolvedUrl(resolved);
        return url;
    }
    // Reads the value through the preferences, as the resolving code leaves it in the environment.
    std::string serverLocation() {
        EnvPreferencesC prefs;
        return str(prefs.GetValue(s("ServerLocation"), 0));
    }
    LkiServerManagerC m_manager;
};

TEST_F(LkiResolve, Examples) {
    current({{"Protocol", "http"}, {"Host", "srv"}, {"Port", "80"}, {"Directory", "upload"}});
    // Port 80 is standard for http and is left out of the URL, while ServerLocation below keeps
    // the ":80" that was configured.
    EXPECT_EQ(resolve("Inventories/a.gz"), "http://srv/upload/Inventories/a.gz");
    EXPECT_EQ(serverLocation(), "http://srv:80/upload");  // left set in the task environment
    EXPECT_EQ(resolve("/a/b"), resolve("a/b"));
    EXPECT_EQ(resolve("$(ServerLocation)/a/b"), resolve("a/b"));  // not prefixed again
    // An empty path gives the folder itself, ending in a slash.
    EXPECT_EQ(resolve(""), "http://srv/upload/");

    current({{"Protocol", "http"}, {"Host", "srv"}, {"Port", "8080"}, {"Directory", ""}});
    // A port other than the standard one stays in the URL, and an empty Directory adds no second
    // slash.
    EXPECT_EQ(resolve("a"), "http://srv:8080/a");
    current({{"Protocol", "http"}, {"Host", "srv"}, {"Directory", "/up/"}});
    // Slashes around the Directory do not double: "/up/" and "a" join to "/up/a", and
    // ServerLocation ends without a slash.
    EXPECT_EQ(resolve("a"), "http://srv/up/a");
    EXPECT_EQ(serverLocation(), "http://srv/up");

    std::string native;
    current({{"Protocol", "file"}, {"Directory", "/var/upload"}});
    // The third slash is the one that starts the absolute Directory. The native form is the plain
    // path without the scheme.
    EXPECT_EQ(resolve("x", &native), "file:///var/upload/x");
    EXPECT_EQ(native, "/var/upload/x");

    // Other references of the task environment are expanded too.
    SXContextC::Current().GetEnv().Get(env_EnvOptsC(s("MachineId"), 0)).Set(s("m1"));
    current({{"Protocol", "http"}, {"Host", "srv"}, {"Directory", "in"}});
    // $(MachineId) was set to m1, so the file name becomes "m1.sxi".
    EXPECT_EQ(resolve("$(ServerLocation)/$(MachineId).sxi"), "http://srv/in/m1.sxi");
}

TEST_F(LkiResolve, ValuesCannotMoveTheUrl) {
    // An e-mail style user stays user-info; the credentials come from GetUser.
    current({{"Protocol", "http"}, {"Host", "srv"}, {"User", "a@b.example"}, {"Password", "pw"},
             {"Directory", "in box"}});
    LkiResolvedLocationC* resolved = m_manager.ResolveUrlFromPath(s("f?#.gz"), nullptr);
    ASSERT_NE(resolved, nullptr);
    // The '@' of the user becomes %40, or the host would start at "b.example". The '?' and '#' of
    // the file name become %3F and %23, or they would cut the path short. The password is missing
    // on purpose; it is available from GetPassword.
    EXPECT_EQ(str(resolved->GetURL()), "http://a%40b.example@srv/in%20box/f%3F%23.gz");
    EXPECT_EQ(std::string(resolved->Host()), "srv");
    // The user comes back as configured, without the escapes the URL needs.
    EXPECT_EQ(str(resolved->GetUser()), "a@b.example");
    EXPECT_EQ(str(resolved->GetPassword()), "pw");  // never in the URL
    EXPECT_EQ(str(resolved->GetProtocol()), "http");
    m_manager.FreeResolvedUrl(resolved);
    // Substituted values are escaped as well; '%' stays as it is there.
    // A Directory is a folder's name as written: its '%' is escaped too.
    SXContextC::Current().GetEnv().Get(env_EnvOptsC(s("UserId"), 0)).Set(s("u 1?x#y"));
    current({{"Protocol", "http"}, {"Host", "srv"}, {"Directory", "a%20b"}});
    // The user id "u 1?x#y" becomes "u%201%3Fx%23y" and the control character becomes %01. The
    // Directory "a%20b" is a literal name, so its '%' becomes %25 and gives "a%2520b".
    EXPECT_EQ(resolve("$(UserId)\x01.sxi"), "http://srv/a%2520b/u%201%3Fx%23y%01.sxi");
}

// The folder names of the configuration as the URL path that brings them to
// the server unchanged; a leading "%2F" keeps naming an FTP server's root.
TEST_F(LkiResolve, ADirectoryIsTheFolderAsWritten) {
    // "%2F" survives only at the very start, with or without a slash before it and in either
    // letter case; further in, its '%' is escaped to "%252F". Bytes above ASCII go through
    // unchanged. The literals are split before the "f" because a hex escape would otherwise take
    // it as one more digit.
    const std::pair<const char*, const char*> cases[] = {
        {"two words", "ftp://srv/two%20words/a"},
        {"/site#2/100%/why?", "ftp://srv/site%232/100%25/why%3F/a"},
        {"Inventar Pr\xC3\xBC" "f", "ftp://srv/Inventar%20Pr\xC3\xBC" "f/a"},
        {"/%2Fsrv/in%41", "ftp://srv/%2Fsrv/in%2541/a"},
        {"%2fsrv", "ftp://srv/%2fsrv/a"},
        {"/in/%2Fx", "ftp://srv/in/%252Fx/a"},
    };
    for (const auto& c : cases) {
        current({{"Protocol", "ftp"}, {"Host", "srv"}, {"Directory", c.first}});
        EXPECT_EQ(resolve("a"), c.second) << c.first;
    }
}

TEST_F(LkiResolve, AFixedServerLocationHoldsForEveryLocation) {
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    env.Get(env_EnvOptsC(s("ServerLocation"), 0)).Set(s("http://policy/fixed"));
    // Without this flag resolving replaces ServerLocation with the current location's address, as
    // the examples above show.
    env.Get(env_EnvOptsC(s("ServerLocationFixed"), 0)).Set(s("True"));
    current({{"Protocol", "http"}, {"Host", "srv"}, {"Directory", "in"}});
    EXPECT_EQ(resolve("a"), "http://policy/fixed/a");
    current({{"Protocol", "ftp"}, {"Host", "other"}, {"Directory", "in"}});
    // Even the scheme of the current location gives way: an ftp location still resolves to the
    // fixed http address.
    EXPECT_EQ(resolve("a"), "http://policy/fixed/a");
}

TEST_F(LkiResolve, SingletonsLoadOnceAndBootstrapServersAreListed) {
    // Must come before the first use of either instance, since an earlier test of this process may
    // have filled the lists.
    lkitest::forgetServerManagers();
    machine(
        "[Corvane\\Common\\UploadSettings\\U]\nProtocol=http\nHost=up\n"
        "[Corvane\\Common\\DownloadSettings\\Bootstrap Server 2]\nProtocol=http\nHost=b2\n"
        "Directory=boot\nPriority=2\n"
        "[Corvane\\Common\\DownloadSettings\\Other]\nProtocol=http\nHost=o\nPriority=1\n"
        "[Corvane\\Common\\DownloadSettings\\Bootstrap Server 1]\nProtocol=ftp\nHost=b1\n"
        "Port=2121\nPriority=3\n");
    LkiServerManagerI* upload = LkiServerManagerC::UploadInstance();
    EXPECT_EQ(upload, LkiServerManagerC::UploadInstance());
    EXPECT_EQ(names(*upload), (StrV{"U"}));
    JexLKIServerLocationI* u = upload->GetCurrentServer();
    EXPECT_EQ(item(u, "Type"), "Upload");
    u->Release();
    StringC list;
    EXPECT_EQ(LkiServerManagerC::ReadBootstrapServers(list), 0);
    // The order follows the priorities 2 and 3, not the numbers in the names. "Other" is left out
    // although its priority 1 is the lowest. b2 has no port and shows none, b1 keeps its 2121, and
    // both addresses end in a slash.
    EXPECT_EQ(str(list), "http://b2/boot/; ftp://b1:2121/");
    // Uploads and downloads have a manager each, so a server marked bad in one list stays in the
    // other.
    EXPECT_NE(LkiServerManagerC::DownloadInstance(), upload);
    // Read once per process: a new file changes nothing.
    machine("[Corvane\\Common\\UploadSettings\\V]\nProtocol=http\nHost=v\n");
    EXPECT_EQ(names(*LkiServerManagerC::UploadInstance()), (StrV{"U"}));
}

}  // namespace
