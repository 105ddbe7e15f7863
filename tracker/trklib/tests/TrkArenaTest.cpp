// The document's arena: elements outlive their document while referenced,
// given-back blocks are reused and (under AddressSanitizer) poisoned, and
// addresses handed in are told apart without reading foreign memory.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/cmnlib/MD5.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkArenaC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using trktest::attrs;
using trktest::bytes;
using trktest::u8;

namespace {

TrkInventoryEntityC* child(TrkInventoryEntityC* parent, const char* tag) {
    TrkInventoryEntityC* made = nullptr;
    EXPECT_EQ(0, parent->CreateEntity(u8(tag), &made));
    EXPECT_EQ(0, parent->AddEntity(made, nullptr));
    return made;
}

// A new document with one reference for the caller.
TrkInventoryC* newDocument() {
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    return doc;
}

TEST(ArenaTest, AnElementOutlivesItsDocumentWhileReferenced) {
    const long live = trktest::liveObjects();
    TrkInventoryC* doc = newDocument();
    TrkInventoryEntityC* pkg = child(doc, "Package");
    (void)pkg->Add(u8("Name"), u8("libkept"));
    (void)pkg->AddProperty(u8("Arch"), u8("amd64"));
    doc->Release();
    // The document is gone; the element and its child still read.
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(pkg)));
    EXPECT_EQ("Name=libkept;", attrs(pkg));
    ASSERT_EQ(1u, pkg->numChildren());
    EXPECT_EQ("Name=Arch;Value=amd64;", attrs(TrkInventoryEntityC::FromNode(pkg->getChild(0))));
    pkg->Release();
    EXPECT_EQ(live, trktest::liveObjects());
}

TEST(ArenaTest, MovedElementsKeepTheirFirstDocumentsStorage) {
    TrkInventoryC* first = newDocument();
    TrkInventoryC* second = newDocument();
    TrkInventoryEntityC* e = child(first, "Content");
    (void)e->Add(u8("MD5"), u8("NO_MD5"));
    first->UnlinkChild(e);
    EXPECT_EQ(0, second->AddEntity(e, nullptr));
    first->Release();
    (void)e->Add(u8("Size"), u8("12"));  // stored in the first document's arena
    EXPECT_EQ("MD5=NO_MD5;Size=12;", attrs(e));
    TrkInventoryEntityC* copy = e->Clone();
    EXPECT_EQ("MD5=NO_MD5;Size=12;", attrs(copy));
    copy->Release();
    e->Release();
    second->Release();
}

TEST(ArenaTest, GivenBackElementsAreNoLongerMadeHereAndTheirBlocksAreReused) {
    TrkInventoryC* doc = newDocument();
    TrkInventoryEntityC* parent = child(doc, "Content");
    TrkInventoryEntityC* gone = child(doc, "Instance");
    const void* address = static_cast<JexSXTInventoryEntityI*>(gone);
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));
    EXPECT_EQ(0, doc->RemoveEntity(gone));
    gone->Release();
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(address));
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(address));
#endif
    // Nor does an element of the same chunk take it in as a child.
    EXPECT_EQ(c_errBadArgument, parent->AddEntity(gone, nullptr));
    EXPECT_EQ(0u, parent->numChildren());
    parent->Release();
    // The next element of that size takes the block again.
    TrkInventoryEntityC* next = child(doc, "Instance");
    EXPECT_EQ(address, static_cast<const void*>(static_cast<JexSXTInventoryEntityI*>(next)));
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));
    next->Release();
    doc->Release();
}

TEST(ArenaTest, ForeignAndMisalignedAddressesAreNotElements) {
    TrkInventoryC* doc = newDocument();
    TrkInventoryEntityC* e = child(doc, "Hardware");
    (void)e->Add(u8("Class"), u8("Processor"));
    const char* base = reinterpret_cast<const char*>(static_cast<JexSXTInventoryEntityI*>(e));
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(base + 1));
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(base + 8));
    std::vector<char> foreign(256, 0);
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(foreign.data()));
    EXPECT_EQ(nullptr, TrkInventoryEntityC::FromInterface(reinterpret_cast<JexSXTInventoryEntityI*>(foreign.data())));
    e->Release();
    doc->Release();
}

TEST(ArenaTest, AddressesOfAGoneArenaAreNoLongerOwnedOnAnyThread) {
    TrkInventoryC* doc = newDocument();
    TrkArenaC* arena = doc->m_Attributes.Arena();
    TrkInventoryEntityC* e = child(doc, "Package");
    const void* address = static_cast<JexSXTInventoryEntityI*>(e);
    // Asked on this thread, so that its chunk is the one this thread knows.
    EXPECT_EQ(arena, TrkArenaC::Owning(address, sizeof(TrkInventoryEntityC)));
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));
    e->Release();
    // The arena goes on another thread.
    std::thread([doc] { doc->Release(); }).join();
    EXPECT_EQ(nullptr, TrkArenaC::Owning(address, sizeof(TrkInventoryEntityC)));
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(address));
    // A new arena's chunk, where the heap may well put the old one again.
    TrkInventoryC* next = newDocument();
    TrkInventoryEntityC* f = child(next, "Package");
    const void* made = static_cast<JexSXTInventoryEntityI*>(f);
    EXPECT_EQ(next->m_Attributes.Arena(), TrkArenaC::Owning(made, sizeof(TrkInventoryEntityC)));
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(made));
    f->Release();
    next->Release();
}

TEST(ArenaTest, AHeapElementIsMadeHereUntilItGoesOnAnyThread) {
    TrkInventoryEntityC* e = new TrkInventoryEntityC(u8("Inventory"));
    e->AddRef();
    const void* address = static_cast<JexSXTInventoryEntityI*>(e);
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));  // as this thread found it last
    // Another element comes and goes on another thread: this one stays.
    std::thread([] {
        TrkInventoryEntityC* other = new TrkInventoryEntityC(u8("Inventory"));
        other->AddRef();
        EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(other)));
        other->Release();
    }).join();
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(address));
    std::thread([e] { e->Release(); }).join();
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(address));
    // A new element, where the heap may well put the old one again.
    TrkInventoryEntityC* next = new TrkInventoryEntityC(u8("Inventory"));
    next->AddRef();
    EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(next)));
    next->Release();
    EXPECT_FALSE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(next)));
}

TEST(ArenaTest, OnlyTheLastBlockOfAChunkGrowsWhereItLies) {
    TrkArenaC* arena = TrkArenaC::Create(true);  // a first chunk of 512 bytes
    const size_t end = 512 - sizeof(TrkArenaC*);  // after the page's arena address
    char* a = static_cast<char*>(arena->allocate(16));
    EXPECT_TRUE(arena->grow(a, 16, 40));
    EXPECT_TRUE(arena->grow(a, 40, 36));  // already big enough
    char* b = static_cast<char*>(arena->allocate(8));
    EXPECT_EQ(a + 40, b);
    EXPECT_FALSE(arena->grow(a, 40, 48));  // no longer the last
    EXPECT_FALSE(arena->grow(b, 8, TrkArenaC::c_MaxPooled + 8));
    EXPECT_TRUE(arena->grow(b, 8, end - 40));          // up to the chunk's end
    EXPECT_FALSE(arena->grow(b, end - 40, end - 32));  // past it
    char* c = static_cast<char*>(arena->allocate(8));
    EXPECT_NE(b + end - 40, c);  // from the next chunk
    arena->release(a, 40);
    arena->release(b, end - 40);
    arena->release(c, 8);
    arena->Release();
}

TEST(ArenaTest, ReplacedAndRemovedValuesAndManyAttributes) {
    TrkInventoryC* doc = newDocument();
    TrkInventoryEntityC* e = child(doc, "Package");
    std::string want;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "A" + std::to_string(i);
        const std::string value(static_cast<size_t>(i * 37), 'v');  // up to 1443 bytes: pooled and large
        (void)e->Add(u8(name.c_str()), u8(value.c_str()));
        want += name + "=" + value + ";";
    }
    EXPECT_EQ(want, attrs(e));
    (void)e->Add(u8("A3"), u8("short"));
    (void)e->Add(u8("A39"), u8(std::string(2000, 'w').c_str()));
    EXPECT_EQ("short", bytes(e->m_Attributes.Get(u8("A3"))));
    (void)e->Add(u8("A3"), u8("SHORT"));  // the same length: in place
    EXPECT_EQ("SHORT", bytes(e->m_Attributes.Get(u8("A3"))));
    (void)e->Add(u8("A2"), u8(""));
    EXPECT_TRUE(e->m_Attributes.Exists(u8("A2")));
    EXPECT_EQ("", bytes(e->m_Attributes.Get(u8("A2"))));
    EXPECT_EQ("A3=SHORT;", bytes(e->m_Attributes.GetAttrName(3)) + "=" +
                               bytes(e->m_Attributes[3]->attr_val) + ";");
    EXPECT_EQ(2000u, bytes(e->m_Attributes.Get(u8("A39"))).size());
    EXPECT_EQ(0, e->m_Attributes.Remove(u8("A0")));
    EXPECT_EQ(39u, e->m_Attributes.GetSize());
    EXPECT_EQ("A1", bytes(e->m_Attributes.GetAttrName(0)));
    EXPECT_EQ(static_cast<ErrorT>(c_errFailure), e->m_Attributes.Remove(u8("A0")));
    for (int i = 1; i < 40; ++i) EXPECT_EQ(0, e->m_Attributes.Remove(u8(("A" + std::to_string(i)).c_str())));
    EXPECT_EQ(0u, e->m_Attributes.GetSize());
    EXPECT_EQ("", attrs(e));
    (void)e->Add(u8("Name"), u8("again"));
    EXPECT_EQ("Name=again;", attrs(e));
    e->Release();
    doc->Release();
}

// Digests are held as the bytes their digits spell, texts with a slash
// far enough in as their part up to the last slash (kept once) and the
// rest, decimal numbers as their value; every other value as it stands. Either way the value reads back, is written and is
// fingerprinted as the text that was set.
TEST(ArenaTest, ValuesReadBackAsSetWhateverTheirForm) {
    const std::string digest = "0123456789abcdef0123456789abcdef";
    const std::string values[] = {
        digest,
        "0123456789ABCDEF0123456789ABCDEF",             // upper case: as it stands
        digest.substr(1),                              // odd
        digest.substr(2),                              // too short
        digest + digest + digest + digest,             // 128 digits
        digest + digest + digest + digest + "00",      // too long
        digest.substr(0, 31) + "g",                    // not all digits
        std::string(40, '0'),                          // a SHA-1 of zeros
        "/srv/data/d17/f1234.dat",                     // the folder kept once
        "/srv/data/d17/",                              // nothing after the slash
        "/srv/data/d17/f" + std::string(300, 'x'),     // longer than a short spelling
        "/a/b/c",                                      // the last slash too near the start
        "abcdefg/",                                    // just far enough
        "0", "7", "8192", "9999999999999999999",       // numbers held as their value
        "00", "0123", "18446744073709551615", "-5",     // as they stand
        "NO_MD5",
        ""};
    TrkInventoryC* doc = newDocument();
    for (const std::string& v : values) {
        TrkInventoryEntityC* e = child(doc, "Content");
        (void)e->Add(u8("MD5"), u8(v.c_str()));
        (void)e->Add(u8("Size"), u8("7"));
        EXPECT_EQ(v, bytes(e->m_Attributes.Get(u8("MD5")))) << v;
        EXPECT_EQ("MD5=" + v + ";Size=7;", attrs(e)) << v;
        StringC got;
        ASSERT_EQ(0, e->CalculateMD5(&got, false));
        const std::string text = "<Content MD5=" + v + " Size=7 ";
        MD5 want;
        want.Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        want.Final();
        char hex[33];
        want.Hex(hex);
        EXPECT_EQ(std::string(hex), bytes(got)) << v;
        // A value of the same length in the other form replaces it.
        const std::string other = v.empty() ? "" : std::string(v.size(), 'x');
        (void)e->Add(u8("MD5"), u8(other.c_str()));
        EXPECT_EQ("MD5=" + other + ";Size=7;", attrs(e)) << v;
        (void)e->Add(u8("MD5"), u8(v.c_str()));
        EXPECT_EQ("MD5=" + v + ";Size=7;", attrs(e)) << v;
        e->Release();
    }
    doc->Release();
}

// An element moved in from another document keeps that document's storage;
// a clone made here holds its values in this document's storage, in the
// same forms.
// The binder's elements get the parser's bytes; they must hold what the
// strings of the same texts would give, in or outside a document's arena.
TEST(ArenaTest, AnElementOfTheParsersBytesHoldsWhatTheStringsGive) {
    typedef std::vector<std::pair<std::string, std::string>> AttrsT;
    std::vector<std::pair<std::string, AttrsT>> cases = {
        {"Package", {}},
        {"Content", {{"MD5", "0123456789abcdef0123456789abcdef"}, {"Size", "8192"}}},
        {"Instance", {{"Path", "/srv/data/d17/f1234.dat"}, {"DateTime", "2024-05-01T10:20:30"}}},
        {"Property", {{"Name", "Description"}, {"Value", "caf\xC3\xA9 \t\x01 \xEF\xBF\xBE end"}}},
        {"Property", {{"Name", "a"}, {"1bad", "left out"}, {"Value", ""}}},
        {"Property", {{"Name", "first"}, {"Value", "v"}, {"Name", "second"}}},  // set twice
        {"Value", {{"Text", std::string(700, 'x')}, {"Tail", "/a/b/c"}}},   // a large block
        {"1tag", {{"Name", "x"}}},  // a tag that is no XML name, kept cleaned
    };
    AttrsT many;  // more than a start tag usually has
    for (int i = 0; i < 40; ++i) many.push_back({"A" + std::to_string(i), std::to_string(i * 7)});
    cases.push_back({"Hardware", many});

    TrkInventoryC* doc = newDocument();
    TrkArenaC* arena = doc->m_Attributes.Arena();
    for (const auto& c : cases) {
        std::vector<StringC> names;
        std::vector<StringC> values;
        std::vector<const char*> atts;
        for (const auto& a : c.second) {
            names.push_back(u8(a.first.c_str()));
            values.push_back(u8(a.second.c_str()));
            atts.push_back(a.first.c_str());
            atts.push_back(a.second.c_str());
        }
        const int count = static_cast<int>(c.second.size());
        for (TrkArenaC* in : {arena, static_cast<TrkArenaC*>(nullptr)}) {
            TrkInventoryEntityC* fromStrings =
                in != nullptr ? new (in) TrkInventoryEntityC(in, u8(c.first.c_str()), names.data(),
                                                             values.data(), count)
                              : new TrkInventoryEntityC(u8(c.first.c_str()), names.data(),
                                                        values.data(), count);
            TrkInventoryEntityC* fromBytes =
                in != nullptr ? new (in) TrkInventoryEntityC(in, c.first.c_str(), atts.data(), count)
                              : new TrkInventoryEntityC(nullptr, c.first.c_str(), atts.data(), count);
            fromStrings->AddRef();
            fromBytes->AddRef();
            EXPECT_EQ(bytes(fromStrings->getTag()), bytes(fromBytes->getTag())) << c.first;
            EXPECT_EQ(attrs(fromStrings), attrs(fromBytes)) << c.first;
            if (c.second.size() == 3 && c.second[2].first == "Name") {
                EXPECT_EQ("Name=second;Value=v;", attrs(fromBytes));
            }
            if (c.second.size() == 2 && c.second[0].second == "Description") {
                EXPECT_EQ("Name=Description;Value=caf\xC3\xA9 \t    end;", attrs(fromBytes));
            }
            EXPECT_EQ(fromStrings->m_Attributes.GetSize(), fromBytes->m_Attributes.GetSize());
            StringC want;
            StringC got;
            EXPECT_EQ(0, fromStrings->CalculateMD5(&want, false));
            EXPECT_EQ(0, fromBytes->CalculateMD5(&got, false));
            EXPECT_EQ(bytes(want), bytes(got)) << c.first;
            EXPECT_EQ(in != nullptr, in == fromBytes->m_Attributes.Arena());
            EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(fromBytes)));
            fromStrings->Release();
            fromBytes->Release();
        }
    }
    doc->Release();
}

TEST(ArenaTest, ClonesAcrossDocumentsKeepTheValues) {
    const std::string want =
        "MD5=0123456789abcdef0123456789abcdef;Path=/srv/data/d17/f1234.dat;Note=a/b;";
    TrkInventoryC* first = newDocument();
    TrkInventoryC* second = newDocument();
    TrkInventoryEntityC* e = child(first, "Content");
    (void)e->Add(u8("MD5"), u8("0123456789abcdef0123456789abcdef"));
    (void)e->Add(u8("Path"), u8("/srv/data/d17/f1234.dat"));
    (void)e->Add(u8("Note"), u8("a/b"));
    first->UnlinkChild(e);
    EXPECT_EQ(0, second->AddEntity(e, nullptr));
    first->Release();
    TrkInventoryEntityC* copy = second->Clone();
    ASSERT_EQ(1u, copy->numChildren());
    TrkInventoryEntityC* twin = TrkInventoryEntityC::FromNode(copy->getChild(0));
    EXPECT_EQ(want, attrs(twin));
    StringC a, b;
    EXPECT_EQ(0, e->CalculateMD5(&a, false));
    EXPECT_EQ(0, twin->CalculateMD5(&b, false));
    EXPECT_EQ(bytes(a), bytes(b));
    copy->Release();
    e->Release();
    second->Release();
}

// A map finds its arena through its block: pooled blocks through the page
// they lie in, large ones through the address ahead of them, and no block
// through the map itself. Thousands of elements fill many pages and chunks
// of a document's arena; an element made on its own has a small arena whose
// children and blocks are found the same way.
TEST(ArenaTest, ElementsFindTheirArenaOnEveryPageAndChunk) {
    TrkInventoryC* doc = newDocument();
    TrkArenaC* arena = doc->m_Attributes.Arena();
    std::vector<TrkInventoryEntityC*> made;
    for (int i = 0; i < 6000; ++i) {
        TrkInventoryEntityC* e = child(doc, i % 3 == 0 ? "Content" : "Instance");
        // Values from empty to past the pooled size, so that blocks of every
        // class end pages and the rests of pages are taken again.
        const size_t length = static_cast<size_t>((i * 41) % 700);
        if (i % 7 != 0) (void)e->Add(u8("Value"), u8(std::string(length, 'a' + i % 26).c_str()));
        // A second one grows the block where it lies, up to its page's end.
        (void)e->Add(u8("Note"), u8(std::string(static_cast<size_t>((i * 13) % 90), 'n').c_str()));
        made.push_back(e);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        TrkInventoryEntityC* e = made[i];
        EXPECT_EQ(arena, e->m_Attributes.Arena()) << i;
        EXPECT_TRUE(TrkInventoryEntityC::IsMadeHere(static_cast<JexSXTInventoryEntityI*>(e))) << i;
        const size_t length = (i * 41) % 700;
        const std::string want =
            i % 7 != 0 ? std::string(length, static_cast<char>('a' + i % 26)) : "";
        const std::string note(static_cast<size_t>((i * 13) % 90), 'n');
        EXPECT_EQ((i % 7 != 0 ? "Value=" + want + ";" : "") + "Note=" + note + ";", attrs(e)) << i;
    }
    // Removing the values leaves each map on its arena again.
    for (size_t i = 0; i < made.size(); i += 2) {
        (void)made[i]->Remove(u8("Value"));
        EXPECT_EQ(arena, made[i]->m_Attributes.Arena()) << i;
    }
    for (TrkInventoryEntityC* e : made) e->Release();

    TrkInventoryEntityC* own = new TrkInventoryEntityC(u8("Inventory"));
    own->AddRef();
    TrkArenaC* small = own->m_Attributes.Arena();
    EXPECT_NE(arena, small);
    for (int i = 0; i < 200; ++i) {
        const std::string name = "A" + std::to_string(i);
        (void)own->Add(u8(name.c_str()), u8("v"));
        EXPECT_EQ(small, own->m_Attributes.Arena()) << i;  // a large block from i = 70 or so
        EXPECT_EQ(0, own->AddProperty(u8(name.c_str()),
                                      u8(std::string(static_cast<size_t>(i), 'p').c_str())));
    }
    ASSERT_EQ(200u, own->numChildren());
    TrkInventoryEntityC* last = TrkInventoryEntityC::FromNode(own->getChild(199));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(small, last->m_Attributes.Arena());
    EXPECT_EQ("Name=A199;Value=" + std::string(199, 'p') + ";", attrs(last));
    own->Release();
    doc->Release();
}

}  // namespace
