// String pools and the copy of declaration records.
#include <gtest/gtest.h>

#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

const ENCODING* utf8() { return XmlGetUtf8InternalEncoding(); }

struct Pool {
    STRING_POOL p;
    Pool() { poolInit(&p); }
    ~Pool() { poolDestroy(&p); }
};

}  // namespace

TEST(XmlStringPoolTest, LongStringsDoubleTheirBlock) {
    Pool pool;
    std::string name(5000, 'n');
    for (size_t i = 0; i < name.size(); i++) name[i] = static_cast<char>('a' + i % 26);
    // Built in pieces, so the block has to grow under the current string.
    for (size_t i = 0; i < name.size(); i += 700) {
        std::string piece = name.substr(i, 700);
        ASSERT_NE(poolAppend(&pool.p, utf8(), piece.data(), piece.data() + piece.size()), nullptr);
    }
    ASSERT_TRUE(poolAppendChar(&pool.p, 0));
    EXPECT_EQ(std::string(pool.p.start), name);
    EXPECT_GE(pool.p.blocks->size, 5001u);
    EXPECT_EQ(pool.p.blocks->next, nullptr);  // the one block grew in place
}

TEST(XmlStringPoolTest, ClearedBlocksAreReused) {
    Pool pool;
    const XML_Char* first = poolCopyString(&pool.p, "first");
    ASSERT_NE(first, nullptr);
    BLOCK* block = pool.p.blocks;
    poolClear(&pool.p);
    EXPECT_EQ(pool.p.blocks, nullptr);
    EXPECT_EQ(pool.p.freeBlocks, block);
    const XML_Char* second = poolCopyString(&pool.p, "second");
    EXPECT_EQ(pool.p.blocks, block);
    EXPECT_EQ(pool.p.freeBlocks, nullptr);
    EXPECT_STREQ(second, "second");
}

TEST(XmlStringPoolTest, LargerFreeBlockTakesTheCurrentString) {
    Pool pool;
    std::string big(3000, 'b');
    ASSERT_NE(poolCopyString(&pool.p, big.c_str()), nullptr);
    poolClear(&pool.p);
    BLOCK* bigBlock = pool.p.freeBlocks;
    ASSERT_NE(bigBlock, nullptr);
    // A fresh small block, then a string that outgrows it.
    ASSERT_TRUE(poolAppendChar(&pool.p, 'x'));
    EXPECT_EQ(pool.p.blocks, bigBlock);
    poolFinish(&pool.p);
    std::string text(2000, 't');
    ASSERT_NE(poolAppend(&pool.p, utf8(), text.data(), text.data() + text.size()), nullptr);
    EXPECT_EQ(std::string(pool.p.start, pool.p.ptr), text);
}

// Stored strings at the edge of the block's room: one that fits with its
// zero exactly, one a byte longer (the block grows under the current string),
// an empty one, in UTF-8 and converted from ISO-8859-1.
TEST(XmlStringPoolTest, StoredStringsAtTheEdgeOfTheBlock) {
    for (const ENCODING* enc : {utf8(), &latin1_encoding.enc}) {
        for (size_t extra : {0, 1}) {
            Pool pool;
            ASSERT_TRUE(poolAppendChar(&pool.p, 'k'));
            poolFinish(&pool.p);
            const size_t room = static_cast<size_t>(pool.p.end - pool.p.ptr);
            const std::string text(room - 1 + extra, 'v');
            XML_Char* s = poolStoreString(&pool.p, enc, text.data(), text.data() + text.size());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s, pool.p.start);
            EXPECT_EQ(std::string(s), text);
            EXPECT_EQ(pool.p.ptr, s + text.size() + 1);
            poolFinish(&pool.p);
            s = poolStoreString(&pool.p, enc, text.data(), text.data());
            ASSERT_NE(s, nullptr);
            EXPECT_STREQ(s, "");
        }
    }
}

TEST(XmlStringPoolTest, CopiesAndDrops) {
    Pool pool;
    const XML_Char* n = poolCopyStringN(&pool.p, "abcdef", 3);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::string(n, 3), "abc");
    EXPECT_EQ(pool.p.start, pool.p.ptr);
    EXPECT_NE(poolCopyStringN(&pool.p, "", 0), nullptr);
    const char text[] = "kept";
    ASSERT_NE(poolStoreString(&pool.p, utf8(), text, text + 4), nullptr);
    poolDiscard(&pool.p);
    EXPECT_EQ(pool.p.start, pool.p.ptr);
    XML_Char* kept = poolStoreString(&pool.p, utf8(), text, text + 4);
    ASSERT_NE(kept, nullptr);
    poolFinish(&pool.p);
    const XML_Char* after = pool.p.start;
    poolDropFinished(&pool.p, kept, after);
    EXPECT_EQ(pool.p.start, kept);
    // A string kept after it pins it.
    kept = poolStoreString(&pool.p, utf8(), text, text + 4);
    poolFinish(&pool.p);
    after = pool.p.start;
    ASSERT_NE(poolCopyString(&pool.p, "later"), nullptr);
    poolDropFinished(&pool.p, kept, after);
    EXPECT_STREQ(kept, "kept");
    EXPECT_NE(pool.p.start, kept);
}

namespace {

struct ParsedDtd {
    XML_Parser parser;
    explicit ParsedDtd(const char* doc) : parser(XML_ParserCreateNS(nullptr, '|')) {
        EXPECT_EQ(XML_Parse(parser, doc, static_cast<int>(strlen(doc)), 1), 1);
    }
    ~ParsedDtd() { XML_ParserFree(parser); }
};

const ENTITY* entityOf(DTD* dtd, const char* name) {
    return reinterpret_cast<const ENTITY*>(hashTableLookup(&dtd->generalEntities, name, 0));
}

std::string describeDefaults(DTD* dtd, const char* element) {
    const ELEMENT_TYPE* e =
        reinterpret_cast<const ELEMENT_TYPE*>(hashTableLookup(&dtd->elementTypes, element, 0));
    if (!e) return "(none)";
    std::string out = e->prefix ? std::string(e->prefix->name) + ":" : "";
    for (size_t i = 0; i < e->nDefaultAtts; i++) {
        const DEFAULT_ATTRIBUTE& d = e->defaultAtts[i];
        out += std::string(d.id->name) + (d.isCdata ? "/c" : "/t") + "=" +
               (d.value ? d.value : "(null)") + (d.id->prefix ? "/p" : "") + ";";
    }
    return out;
}

}  // namespace

TEST(XmlStringPoolTest, CopiedDtdReportsTheSameDeclarations) {
    ParsedDtd source(
        "<?xml version='1.0' standalone='yes'?><!DOCTYPE a ["
        "<!ENTITY in 'te&#0033;xt'><!ENTITY out PUBLIC 'pub' 'sys'>"
        "<!ENTITY un SYSTEM 'u.bin' NDATA note><!NOTATION note SYSTEM 'n'>"
        "<!ATTLIST p:a x CDATA 'one' t NMTOKEN ' two ' q:y CDATA #IMPLIED xmlns:q CDATA 'urn:q'>"
        "]><p:a xmlns:p='urn:p'/>");
    DTD* from = &source.parser->dtd;
    DTD copy;
    dtdInit(&copy);
    ASSERT_EQ(dtdCopy(&copy, from), 1);
    const ENTITY* in = entityOf(&copy, "in");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::string(in->textPtr, in->textLen), "te!xt");
    EXPECT_EQ(in->systemId, nullptr);
    const ENTITY* out = entityOf(&copy, "out");
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out->systemId, "sys");
    EXPECT_STREQ(out->publicId, "pub");
    EXPECT_EQ(out->textPtr, nullptr);
    EXPECT_STREQ(entityOf(&copy, "un")->notation, "note");
    EXPECT_EQ(describeDefaults(&copy, "p:a"), describeDefaults(from, "p:a"));
    EXPECT_EQ(describeDefaults(&copy, "p:a"),
              "p:x/c=one;t/t=two;q:y/c=(null)/p;xmlns:q/c=urn:q/p;");
    EXPECT_EQ(copy.complete, from->complete);
    EXPECT_EQ(copy.standalone, 1);
    // The copy shares nothing with its source.
    ENTITY* changed = reinterpret_cast<ENTITY*>(hashTableLookup(&copy.generalEntities, "in", 0));
    changed->textLen = 1;
    ASSERT_NE(
        hashTableLookup(&copy.generalEntities, poolCopyString(&copy.pool, "new"), sizeof(ENTITY)),
        nullptr);
    EXPECT_EQ(entityOf(from, "in")->textLen, 5u);
    EXPECT_EQ(entityOf(from, "new"), nullptr);
    EXPECT_NE(entityOf(&copy, "in")->textPtr, entityOf(from, "in")->textPtr);
    dtdDestroy(&copy);
}
