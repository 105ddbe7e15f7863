// The prolog role machine on prologs cut into tokens by the prolog scanner.
#include <gtest/gtest.h>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlRole.h"

namespace {

// The roles of the tokens of text, white space left out; scanning stops
// after the first error, the start of the document element or the end.
std::vector<int> rolesOf(const std::string& text, bool ns = false,
                         std::vector<unsigned>* levels = nullptr) {
    const ENCODING* enc = ns ? XmlGetUtf8InternalEncodingNS() : XmlGetUtf8InternalEncoding();
    PROLOG_STATE state;
    state.level = 0;
    XmlPrologStateInit(&state);
    std::vector<int> roles;
    const char* s = text.data();
    const char* end = s + text.size();
    for (;;) {
        const char* next = s;
        int tok = enc->scanners[XML_PROLOG_STATE](enc, s, end, &next);
        if (tok <= 0) break;
        int role = XmlTokenRole(&state, tok, s, next, enc);
        if (tok != XML_TOKEN_PROLOG_S) roles.push_back(role);
        if (levels) levels->push_back(state.level);
        if (role == PROLOG_ROLE_ERROR || role == PROLOG_ROLE_INSTANCE_START) break;
        s = next;
    }
    return roles;
}

const int NONE = PROLOG_ROLE_NONE;
const int ERROR = PROLOG_ROLE_ERROR;

}  // namespace

TEST(XmlRoleTest, DocumentTypeDeclarations) {
    EXPECT_EQ(rolesOf("<!DOCTYPE a><a>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, PROLOG_ROLE_DOCTYPE_CLOSE,
                                PROLOG_ROLE_INSTANCE_START}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a PUBLIC 'p' 's' [ ]><a>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, NONE, PROLOG_ROLE_DOCTYPE_PUBLIC_ID,
                                PROLOG_ROLE_DOCTYPE_SYSTEM_ID, NONE, NONE,
                                PROLOG_ROLE_DOCTYPE_CLOSE, PROLOG_ROLE_INSTANCE_START}));
    // A public identifier needs a system identifier.
    EXPECT_EQ(rolesOf("<!DOCTYPE a PUBLIC 'p'>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, NONE, PROLOG_ROLE_DOCTYPE_PUBLIC_ID,
                                ERROR}));
    // Keywords are case-sensitive.
    EXPECT_EQ(rolesOf("<!doctype a>"), (std::vector<int>{ERROR}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a system 's'>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, ERROR}));
}

TEST(XmlRoleTest, XmlDeclarationOnlyFirst) {
    EXPECT_EQ(rolesOf("<?xml version='1.0'?><a>"),
              (std::vector<int>{PROLOG_ROLE_XML_DECL, PROLOG_ROLE_INSTANCE_START}));
    EXPECT_EQ(rolesOf(" <?xml version='1.0'?>"), (std::vector<int>{ERROR}));
    EXPECT_EQ(rolesOf("<!--c--><?xml version='1.0'?>"), (std::vector<int>{NONE, ERROR}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a><!DOCTYPE a>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, PROLOG_ROLE_DOCTYPE_CLOSE, ERROR}));
    EXPECT_EQ(rolesOf("<!ENTITY e 'x'>"), (std::vector<int>{ERROR}));
}

TEST(XmlRoleTest, EntityAndNotationDeclarations) {
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ENTITY e 'v'><!ENTITY u PUBLIC 'p' 's' NDATA n>"
                      "<!ENTITY % p SYSTEM 's'>]>"),
              (std::vector<int>{NONE,
                                PROLOG_ROLE_DOCTYPE_NAME,
                                NONE,
                                NONE,
                                PROLOG_ROLE_GENERAL_ENTITY_NAME,
                                PROLOG_ROLE_ENTITY_VALUE,
                                NONE,
                                NONE,
                                PROLOG_ROLE_GENERAL_ENTITY_NAME,
                                NONE,
                                PROLOG_ROLE_ENTITY_PUBLIC_ID,
                                PROLOG_ROLE_ENTITY_SYSTEM_ID,
                                NONE,
                                PROLOG_ROLE_ENTITY_NOTATION_NAME,
                                NONE,
                                NONE,
                                NONE,
                                PROLOG_ROLE_PARAM_ENTITY_NAME,
                                NONE,
                                PROLOG_ROLE_ENTITY_SYSTEM_ID,
                                NONE,
                                NONE,
                                PROLOG_ROLE_DOCTYPE_CLOSE}));
    // A parameter entity cannot be unparsed.
    std::vector<int> r = rolesOf("<!DOCTYPE a [<!ENTITY % p SYSTEM 'x' NDATA n>");
    EXPECT_EQ(r.back(), ERROR);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!NOTATION n PUBLIC 'p'>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, NONE, NONE,
                                PROLOG_ROLE_NOTATION_NAME, NONE, PROLOG_ROLE_NOTATION_PUBLIC_ID,
                                PROLOG_ROLE_NOTATION_NO_SYSTEM_ID}));
}

TEST(XmlRoleTest, AttributeListDeclarations) {
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ATTLIST e a (x|y) 'x' b CDATA #FIXED 'z' c ID #IMPLIED "
                      "d NOTATION (n) #REQUIRED f NMTOKENS 'v'>"),
              (std::vector<int>{NONE,
                                PROLOG_ROLE_DOCTYPE_NAME,
                                NONE,
                                NONE,
                                PROLOG_ROLE_ATTLIST_ELEMENT_NAME,
                                PROLOG_ROLE_ATTRIBUTE_NAME,
                                NONE,
                                PROLOG_ROLE_ATTRIBUTE_ENUM_VALUE,
                                NONE,
                                PROLOG_ROLE_ATTRIBUTE_ENUM_VALUE,
                                NONE,
                                PROLOG_ROLE_DEFAULT_ATTRIBUTE_VALUE,
                                PROLOG_ROLE_ATTRIBUTE_NAME,
                                PROLOG_ROLE_ATTRIBUTE_TYPE_CDATA,
                                NONE,
                                PROLOG_ROLE_FIXED_ATTRIBUTE_VALUE,
                                PROLOG_ROLE_ATTRIBUTE_NAME,
                                PROLOG_ROLE_ATTRIBUTE_TYPE_ID,
                                PROLOG_ROLE_IMPLIED_ATTRIBUTE_VALUE,
                                PROLOG_ROLE_ATTRIBUTE_NAME,
                                NONE,
                                NONE,
                                PROLOG_ROLE_ATTRIBUTE_NOTATION_VALUE,
                                NONE,
                                PROLOG_ROLE_REQUIRED_ATTRIBUTE_VALUE,
                                PROLOG_ROLE_ATTRIBUTE_NAME,
                                PROLOG_ROLE_ATTRIBUTE_TYPE_NMTOKENS,
                                PROLOG_ROLE_DEFAULT_ATTRIBUTE_VALUE,
                                NONE}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ATTLIST e>").back(), NONE);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ATTLIST e a STRING 'x'>").back(), ERROR);
}

TEST(XmlRoleTest, ElementDeclarations) {
    std::vector<unsigned> levels;
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e ((a,b)|c)+>", false, &levels),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, NONE, NONE,
                                PROLOG_ROLE_ELEMENT_NAME, PROLOG_ROLE_GROUP_OPEN,
                                PROLOG_ROLE_GROUP_OPEN, PROLOG_ROLE_CONTENT_ELEMENT,
                                PROLOG_ROLE_GROUP_SEQUENCE, PROLOG_ROLE_CONTENT_ELEMENT,
                                PROLOG_ROLE_GROUP_CLOSE, PROLOG_ROLE_GROUP_CHOICE,
                                PROLOG_ROLE_CONTENT_ELEMENT, PROLOG_ROLE_GROUP_CLOSE_PLUS, NONE}));
    // Levels after each token from the first "(": 1, 2, back to 1 and 0.
    std::vector<unsigned> tail(levels.end() - 10, levels.end());
    EXPECT_EQ(tail, (std::vector<unsigned>{1, 2, 2, 2, 2, 1, 1, 1, 0, 0}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (#PCDATA)>").back(), NONE);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (#PCDATA)>")[6], PROLOG_ROLE_CONTENT_PCDATA);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (#PCDATA)>")[7], PROLOG_ROLE_GROUP_CLOSE_REP);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (#PCDATA|a)>").back(), ERROR);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (#PCDATA|a)*>").back(), NONE);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e (a?,b*,c+)>")[6], PROLOG_ROLE_CONTENT_ELEMENT_OPT);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT e EMPTY><!ELEMENT f ANY>")[5],
              PROLOG_ROLE_CONTENT_EMPTY);
}

TEST(XmlRoleTest, ParameterEntitiesAndConditionalSections) {
    EXPECT_EQ(rolesOf("<!DOCTYPE a [%p;]>"),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, NONE, PROLOG_ROLE_PARAM_ENTITY_REF,
                                NONE, PROLOG_ROLE_DOCTYPE_CLOSE}));
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<![INCLUDE[").back(), ERROR);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ATTLIST e a CDATA %p;>").back(), ERROR);
}

TEST(XmlRoleTest, PrefixedNamesUnderNamespaces) {
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ENTITY a:b 'x'>", true).back(), ERROR);
    EXPECT_EQ(rolesOf("<!DOCTYPE a [<!ELEMENT a:b EMPTY>", true).back(), NONE);
    EXPECT_EQ(rolesOf("<!DOCTYPE p:a>", true),
              (std::vector<int>{NONE, PROLOG_ROLE_DOCTYPE_NAME, PROLOG_ROLE_DOCTYPE_CLOSE}));
}

TEST(XmlRoleTest, ErrorStateStays) {
    const ENCODING* enc = XmlGetUtf8InternalEncoding();
    PROLOG_STATE state;
    XmlPrologStateInit(&state);
    const char text[] = ">";
    EXPECT_EQ(XmlTokenRole(&state, XML_TOKEN_DECL_CLOSE, text, text + 1, enc), ERROR);
    EXPECT_EQ(XmlTokenRole(&state, XML_TOKEN_DECL_CLOSE, text, text + 1, enc), NONE);
    EXPECT_EQ(XmlTokenRole(&state, XML_TOKEN_INSTANCE_START, text, text, enc), NONE);
}
