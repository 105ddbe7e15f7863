// The slot orders of the bound node interfaces and of the writer are shared
// with the tracker and the package cache: each member function is pinned to
// its vtable slot, and the writer's fields to their places.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"
#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlParentI.h"
#include "common/xmlbind/XmlStdioOutputStreamC.h"

using testsupport::vtableSlot;

namespace {

TEST(XmlBindSlotsTest, NodeInterfaces) {
    EXPECT_EQ(2, vtableSlot(&XmlNodeI::getTag));
    EXPECT_EQ(3, vtableSlot(&XmlNodeI::setAttr));
    EXPECT_EQ(4, vtableSlot(&XmlNodeI::addChild));
    EXPECT_EQ(5, vtableSlot(&XmlNodeI::addText));
    EXPECT_EQ(6, vtableSlot(&XmlNodeI::addEntityRef));
    EXPECT_EQ(7, vtableSlot(&XmlNodeI::saveTo));
    EXPECT_EQ(8, vtableSlot(&XmlParentI::numChildren));
    EXPECT_EQ(9, vtableSlot(&XmlParentI::getChild));
    EXPECT_EQ(2, vtableSlot(&XmlDocumentI::getNode));
    EXPECT_EQ(3, vtableSlot(&XmlDocumentI::getPublicId));
    EXPECT_EQ(4, vtableSlot(&XmlDocumentI::getSystemId));
}

TEST(XmlBindSlotsTest, DocTypeHandler) {
    typedef XmlDocTypeHandlerI H;
    EXPECT_EQ(2, vtableSlot(&H::getPublicId));
    EXPECT_EQ(3, vtableSlot(static_cast<ErrorT (H::*)(StringC, XmlDocumentI**)>(&H::newDocument)));
    EXPECT_EQ(4,
              vtableSlot(static_cast<ErrorT (H::*)(XmlNodeI*, StringC, XmlNodeI**)>(&H::newNode)));
    EXPECT_EQ(5, vtableSlot(&H::expandEntity));
    EXPECT_EQ(6, vtableSlot(static_cast<ErrorT (H::*)(StringC, const StringC*, const StringC*, int,
                                                      XmlDocumentI**)>(&H::newDocument)));
    EXPECT_EQ(
        7, vtableSlot(static_cast<ErrorT (H::*)(XmlNodeI*, StringC, const StringC*, const StringC*,
                                                int, XmlNodeI**)>(&H::newNode)));
}

TEST(XmlBindSlotsTest, OutputStream) {
    typedef XmlOutputStreamI O;
    EXPECT_EQ(2, vtableSlot(static_cast<ErrorT (O::*)(XmlDocumentI*)>(&O::saveObject)));
    EXPECT_EQ(3, vtableSlot(&O::saveAttr));
    EXPECT_EQ(4, vtableSlot(&O::saveText));
    EXPECT_EQ(5, vtableSlot(static_cast<ErrorT (O::*)(XmlNodeI*)>(&O::saveObject)));
    EXPECT_EQ(6, vtableSlot(&O::saveEntityRef));
    EXPECT_EQ(7, vtableSlot(&O::addKey));
    EXPECT_EQ(8, vtableSlot(&O::startObject));
    EXPECT_EQ(9, vtableSlot(&O::endObject));
    EXPECT_EQ(10, vtableSlot(&XmlOutputStreamC::writeString));
    EXPECT_EQ(11, vtableSlot(&XmlOutputStreamC::startDocument));
    EXPECT_EQ(12, vtableSlot(&XmlOutputStreamC::writeBytes));
}

static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, empty_tag) == 8, "the flags follow the vptr");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, no_children) == 9, "one byte each");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, in_tag) == 10, "one byte each");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, error) == 16, "then the sticky result");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, depth) == 24, "then the depth");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, fp) == 32, "the stream after the base");
static_assert(FIELD_OFFSET(XmlStdioOutputStreamC, close_file) == 40, "then close_file");
static_assert(sizeof(XmlStdioOutputStreamC) == 48, "nothing more");
static_assert(sizeof(XmlOutputStreamC) == 32, "the writer's five fields");

}  // namespace
