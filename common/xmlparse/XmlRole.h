// Prolog role state machine: checks that prolog tokens come in an order the
// XML 1.0 grammar allows and says what each token means at its place.
#pragma once

#include "common/xmlparse/XmlTok.h"

// The roles a prolog token can have. PROLOG_ROLE_ERROR is answered once, for
// the first token out of place; the machine then stays in its error state and
// answers PROLOG_ROLE_NONE to everything.
enum {
    PROLOG_ROLE_ERROR = -1,
    PROLOG_ROLE_NONE = 0,
    PROLOG_ROLE_XML_DECL,
    PROLOG_ROLE_INSTANCE_START,
    PROLOG_ROLE_DOCTYPE_NAME,
    PROLOG_ROLE_DOCTYPE_SYSTEM_ID,
    PROLOG_ROLE_DOCTYPE_PUBLIC_ID,
    PROLOG_ROLE_DOCTYPE_CLOSE,
    PROLOG_ROLE_GENERAL_ENTITY_NAME,
    PROLOG_ROLE_PARAM_ENTITY_NAME,
    PROLOG_ROLE_ENTITY_VALUE,
    PROLOG_ROLE_ENTITY_SYSTEM_ID,
    PROLOG_ROLE_ENTITY_PUBLIC_ID,
    PROLOG_ROLE_ENTITY_NOTATION_NAME,
    PROLOG_ROLE_NOTATION_NAME,
    PROLOG_ROLE_NOTATION_SYSTEM_ID,
    PROLOG_ROLE_NOTATION_NO_SYSTEM_ID,
    PROLOG_ROLE_NOTATION_PUBLIC_ID,
    PROLOG_ROLE_ATTRIBUTE_NAME,
    PROLOG_ROLE_ATTRIBUTE_TYPE_CDATA,
    PROLOG_ROLE_ATTRIBUTE_TYPE_ID,
    PROLOG_ROLE_ATTRIBUTE_TYPE_IDREF,
    PROLOG_ROLE_ATTRIBUTE_TYPE_IDREFS,
    PROLOG_ROLE_ATTRIBUTE_TYPE_ENTITY,
    PROLOG_ROLE_ATTRIBUTE_TYPE_ENTITIES,
    PROLOG_ROLE_ATTRIBUTE_TYPE_NMTOKEN,
    PROLOG_ROLE_ATTRIBUTE_TYPE_NMTOKENS,
    PROLOG_ROLE_ATTRIBUTE_ENUM_VALUE,
    PROLOG_ROLE_ATTRIBUTE_NOTATION_VALUE,
    PROLOG_ROLE_ATTLIST_ELEMENT_NAME,
    PROLOG_ROLE_IMPLIED_ATTRIBUTE_VALUE,
    PROLOG_ROLE_REQUIRED_ATTRIBUTE_VALUE,
    PROLOG_ROLE_DEFAULT_ATTRIBUTE_VALUE,
    PROLOG_ROLE_FIXED_ATTRIBUTE_VALUE,
    PROLOG_ROLE_ELEMENT_NAME,
    PROLOG_ROLE_CONTENT_ANY,
    PROLOG_ROLE_CONTENT_EMPTY,
    PROLOG_ROLE_CONTENT_PCDATA,
    PROLOG_ROLE_GROUP_OPEN,
    PROLOG_ROLE_GROUP_CLOSE,
    PROLOG_ROLE_GROUP_CLOSE_REP,
    PROLOG_ROLE_GROUP_CLOSE_OPT,
    PROLOG_ROLE_GROUP_CLOSE_PLUS,
    PROLOG_ROLE_GROUP_CHOICE,
    PROLOG_ROLE_GROUP_SEQUENCE,
    PROLOG_ROLE_CONTENT_ELEMENT,
    PROLOG_ROLE_CONTENT_ELEMENT_REP,
    PROLOG_ROLE_CONTENT_ELEMENT_OPT,
    PROLOG_ROLE_CONTENT_ELEMENT_PLUS,
    PROLOG_ROLE_PARAM_ENTITY_REF
};

// One machine per parsed document. handler is the current state: it takes a
// token kind of the prolog scanner with the token's range and the encoding in
// force (the range is read only to compare keywords), answers the role and may
// move to another state. level counts the open parentheses of a content model.
struct PROLOG_STATE {
    int (*handler)(PROLOG_STATE* state, int tok, const char* ptr, const char* end,
                   const ENCODING* enc);
    unsigned level;
};

// Puts the machine into its first state; level is left as it is.
void XmlPrologStateInit(PROLOG_STATE* state);

#define XmlTokenRole(state, tok, ptr, end, enc) (((state)->handler)(state, tok, ptr, end, enc))
