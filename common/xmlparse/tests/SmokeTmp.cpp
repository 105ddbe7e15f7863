#include <gtest/gtest.h>
#include "common/xmlparse/tests/ParseTestSupport.h"
using namespace xmlparsetest;
TEST(Smoke, Basic) {
    ParseResult r = parseDoc("<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e 'x&amp;y'><!ATTLIST a d CDATA 'dv'>]><a x='1'>hi &e; <b/><![CDATA[c]]><?p d?><!--c--></a>");
    EXPECT_TRUE(r.ok) << r.code;
    std::cout << joinEvents(r.events);
    for (size_t k = 1; k < 5; k++) { ParseResult q = parseDoc("<a x='1'>hi<b/></a>", k); EXPECT_EQ(joinEvents(q.events), "S:a x=1\nT:hi\nS:b\nE:b\nE:a\n"); EXPECT_TRUE(q.ok); }
    ParseOptions o; o.ns = true;
    r = parseDoc("<p:a xmlns:p='urn:x' xmlns='urn:d' p:q='1' r='2'><b/></p:a>", 0, o);
    std::cout << joinEvents(r.events) << r.code << "\n";
}
