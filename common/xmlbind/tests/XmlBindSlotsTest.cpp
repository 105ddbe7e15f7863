// The slot orders of the bound node interfaces and of the writer are shared
// with the tracker and the package cache: each member function is pinned to
// its vtable slot, and the writer's fields to their places.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/cmnlib/tests/SlotOf.h"
#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlParentI.h"
#include "common/xmlbind/XmlStdioOutputStreamC.h"

using cmntest::slotOf;

namespace {

TEST(XmlBindSlotsTest, NodeInterfaces) {
    EXPECT_EQ(2, slotOf(&XmlNodeI::getTag));
    EXPECT_EQ(3, slotOf(&XmlNodeI::setAttr));
    EXPECT_EQ(4, slotOf(&XmlNodeI::addChild));
    EXPECT_EQ(5, slotOf(&XmlNodeI::addText));
    EXPECT_EQ(6, slotOf(&XmlNodeI::addEntityRef));
    EXPECT_EQ(7, slotOf(&XmlNodeI::saveTo));
    EXPECT_EQ(8, slotOf(&XmlParentI::numChildren));
    EXPECT_EQ(9, slotOf(&XmlParentI::getChild));
    EXPECT_EQ(2, slotOf(&XmlDocumentI::getNode));
    EXPECT_EQ(3, slotOf(&XmlDocumentI::getPublicId));
    EXPECT_EQ(4, slotOf(&XmlDocumentI::getSystemId));
}

TEST(XmlBindSlotsTest, DocTypeHandler) {
    typedef XmlDocTypeHandlerI H;
    EXPECT_EQ(2, slotOf(&H::getPublicId));
    EXPECT_EQ(3, slotOf(static_cast<ErrorT (H::*)(StringC, XmlDocumentI**)>(&H::newDocument)));
    EXPECT_EQ(4, slotOf(static_cast<ErrorT (H::*)(XmlNodeI*, StringC, XmlNodeI**)>(&H::newNode)));
    EXPECT_EQ(5, slotOf(&H::expandEntity));
    EXPECT_EQ(6, slotOf(static_cast<ErrorT (H::*)(StringC, const StringC*, const StringC*, int,
                                                  XmlDocumentI**)>(&H::newDocument)));
    EXPECT_EQ(7, slotOf(static_cast<ErrorT (H::*)(XmlNodeI*, StringC, const StringC*,
                                                  const StringC*, int, XmlNodeI**)>(&H::newNode)));
}

TEST(XmlBindSlotsTest, OutputStream) {
    typedef XmlOutputStreamI O;
    EXPECT_EQ(2, slotOf(static_cast<ErrorT (O::*)(XmlDocumentI*)>(&O::saveObject)));
    EXPECT_EQ(3, slotOf(&O::saveAttr));
    EXPECT_EQ(4, slotOf(&O::saveText));
    EXPECT_EQ(5, slotOf(static_cast<ErrorT (O::*)(XmlNodeI*)>(&O::saveObject)));
    EXPECT_EQ(6, slotOf(&O::saveEntityRef));
    EXPECT_EQ(7, slotOf(&O::addKey));
    EXPECT_EQ(8, slotOf(&O::startObject));
    EXPECT_EQ(9, slotOf(&O::endObject));
    EXPECT_EQ(10, slotOf(&XmlOutputStreamC::writeString));
    EXPECT_EQ(11, slotOf(&XmlOutputStreamC::startDocument));
}

template <class T, class F>
ptrdiff_t offsetIn(T& object, F& field) {
    return reinterpret_cast<char*>(&field) - reinterpret_cast<char*>(&object);
}

TEST(XmlBindSlotsTest, WriterFields) {
    XmlStdioOutputStreamC out(static_cast<FILE*>(nullptr));
    EXPECT_EQ(8, offsetIn(out, out.empty_tag));
    EXPECT_EQ(9, offsetIn(out, out.no_children));
    EXPECT_EQ(10, offsetIn(out, out.in_tag));
    EXPECT_EQ(16, offsetIn(out, out.error));
    EXPECT_EQ(24, offsetIn(out, out.depth));
    EXPECT_EQ(32, offsetIn(out, out.fp));
    EXPECT_EQ(40, offsetIn(out, out.close_file));
    EXPECT_EQ(48u, sizeof(XmlStdioOutputStreamC));
}

}  // namespace
