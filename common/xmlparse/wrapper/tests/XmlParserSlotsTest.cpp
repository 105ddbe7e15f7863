// The slot orders of the wrapper are shared with every application parser.
#include <gtest/gtest.h>

#include "common/testsupport/SlotIndex.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

using testsupport::vtableSlot;

namespace {

TEST(XmlParserSlotsTest, CharacterArrayLevel) {
    typedef XmlTeskParserC T;
    EXPECT_EQ(2, vtableSlot(static_cast<void (T::*)(const XML_Char*, const XML_Char**, int)>(
                     &T::StartElement)));
    EXPECT_EQ(3, vtableSlot(static_cast<void (T::*)(const XML_Char*)>(&T::EndElement)));
    EXPECT_EQ(4, vtableSlot(static_cast<void (T::*)(const XML_Char*, int)>(&T::CharacterData)));
    EXPECT_EQ(5, vtableSlot(static_cast<void (T::*)(const XML_Char*, const XML_Char*)>(
                     &T::ProcessingInstruction)));
    EXPECT_EQ(6, vtableSlot(static_cast<void (T::*)(const XML_Char*)>(&T::Comment)));
    EXPECT_EQ(7, vtableSlot(&T::StartCdataSection));
    EXPECT_EQ(8, vtableSlot(&T::EndCdataSection));
    EXPECT_EQ(9, vtableSlot(static_cast<void (T::*)(const XML_Char*, int)>(&T::Default)));
    EXPECT_EQ(10, vtableSlot(&T::UnparsedEntityDecl));
    EXPECT_EQ(11, vtableSlot(&T::NotationDecl));
    EXPECT_EQ(12, vtableSlot(&T::StartNamespaceDecl));
    EXPECT_EQ(13, vtableSlot(&T::EndNamespaceDecl));
    EXPECT_EQ(14, vtableSlot(&T::NotStandalone));
    EXPECT_EQ(15, vtableSlot(&T::ExternalEntityRef));
    EXPECT_EQ(16, vtableSlot(&T::EntityRef));
    EXPECT_EQ(17, vtableSlot(&T::UnknownEncoding));
}

TEST(XmlParserSlotsTest, StringLevel) {
    typedef XmlParserC P;
    EXPECT_EQ(
        18,
        vtableSlot(static_cast<void (P::*)(StringC, StringC*, StringC*, int)>(&P::StartElement)));
    EXPECT_EQ(19, vtableSlot(static_cast<void (P::*)(StringC)>(&P::EndElement)));
    EXPECT_EQ(20, vtableSlot(static_cast<void (P::*)(StringC)>(&P::CharacterData)));
    EXPECT_EQ(21,
              vtableSlot(static_cast<void (P::*)(StringC, StringC)>(&P::ProcessingInstruction)));
    EXPECT_EQ(22, vtableSlot(static_cast<void (P::*)(StringC)>(&P::Comment)));
    EXPECT_EQ(23, vtableSlot(static_cast<void (P::*)(StringC)>(&P::Default)));
    EXPECT_EQ(24, vtableSlot(static_cast<void (P::*)(StringC, StringC, StringC, StringC, StringC)>(
                      &P::UnparsedEntityDecl)));
    EXPECT_EQ(
        25,
        vtableSlot(static_cast<void (P::*)(StringC, StringC, StringC, StringC)>(&P::NotationDecl)));
    EXPECT_EQ(26, vtableSlot(static_cast<void (P::*)(StringC, StringC)>(&P::StartNamespaceDecl)));
    EXPECT_EQ(27, vtableSlot(static_cast<void (P::*)(StringC)>(&P::EndNamespaceDecl)));
    EXPECT_EQ(28, vtableSlot(static_cast<int (P::*)(StringC, StringC, StringC, StringC)>(
                      &P::ExternalEntityRef)));
    EXPECT_EQ(29, vtableSlot(static_cast<int (P::*)(int, StringC, StringC*)>(&P::EntityRef)));
    EXPECT_EQ(
        30,
        vtableSlot(static_cast<int (P::*)(StringC, XmlParserC::Encoding*)>(&P::UnknownEncoding)));
}

static_assert(sizeof(XmlTeskParserC) == 2 * sizeof(void*), "the vptr and the handle");
static_assert(sizeof(XmlParserC) == sizeof(XmlTeskParserC), "XmlParserC adds no data");

}  // namespace
