// Prolog role state machine. Each state is a function of the token kind; the
// grammar of the internal subset lives entirely in these functions.
#include "common/xmlparse/XmlRole.h"

namespace {

typedef int StateFn(PROLOG_STATE* state, int tok, const char* ptr, const char*,
                    const ENCODING* enc);

StateFn prolog0, prolog1, prolog2, doctype0, doctype1, doctype2, doctype3, doctype4, doctype5,
    internalSubset, entity0, entity1, entity2, entity3, entity4, entity5, entity6, entity7, entity8,
    entity9, notation0, notation1, notation2, notation3, notation4, attlist0, attlist1, attlist2,
    attlist3, attlist4, attlist5, attlist6, attlist7, attlist8, attlist9, element0, element1,
    element2, element3, element4, element5, element6, element7, declClose, error;

// Whole-name, case-sensitive comparison of the token at ptr with a keyword.
bool isKeyword(const ENCODING* enc, const char* ptr, const char* keyword) {
    return enc->nameMatchesAscii(enc, ptr, keyword) != 0;
}

// The keyword of "<!KEYWORD" starts two characters into the token.
const char* afterDeclOpen(const ENCODING* enc, const char* ptr) {
    return ptr + 2 * enc->minBytesPerChar;
}

// The name of "#NAME" starts one character into the token.
const char* afterPound(const ENCODING* enc, const char* ptr) { return ptr + enc->minBytesPerChar; }

int syntaxError(PROLOG_STATE* state) {
    state->handler = error;
    return PROLOG_ROLE_ERROR;
}

int moveTo(PROLOG_STATE* state, StateFn* next, int role) {
    state->handler = next;
    return role;
}

// The common shape: white space, or the one token kind the state accepts.
int expect(PROLOG_STATE* state, int tok, int want, int role, StateFn* next) {
    if (tok == XML_TOKEN_PROLOG_S) return PROLOG_ROLE_NONE;
    if (tok == want) return moveTo(state, next, role);
    return syntaxError(state);
}

int prolog0(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return moveTo(state, prolog1, PROLOG_ROLE_NONE);
        case XML_TOKEN_XML_DECL:
            return moveTo(state, prolog1, PROLOG_ROLE_XML_DECL);
        case XML_TOKEN_PI:
        case XML_TOKEN_COMMENT:
            return moveTo(state, prolog1, PROLOG_ROLE_NONE);
        case XML_TOKEN_BOM:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_DECL_OPEN:
            if (!isKeyword(enc, afterDeclOpen(enc, ptr), "DOCTYPE")) break;
            return moveTo(state, doctype0, PROLOG_ROLE_NONE);
        case XML_TOKEN_INSTANCE_START:
            return moveTo(state, error, PROLOG_ROLE_INSTANCE_START);
    }
    return syntaxError(state);
}

int prolog1(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
        case XML_TOKEN_PI:
        case XML_TOKEN_COMMENT:
        case XML_TOKEN_BOM:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_DECL_OPEN:
            if (!isKeyword(enc, afterDeclOpen(enc, ptr), "DOCTYPE")) break;
            return moveTo(state, doctype0, PROLOG_ROLE_NONE);
        case XML_TOKEN_INSTANCE_START:
            return moveTo(state, error, PROLOG_ROLE_INSTANCE_START);
    }
    return syntaxError(state);
}

int prolog2(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
        case XML_TOKEN_PI:
        case XML_TOKEN_COMMENT:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_INSTANCE_START:
            return moveTo(state, error, PROLOG_ROLE_INSTANCE_START);
    }
    return syntaxError(state);
}

int doctype0(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, doctype1, PROLOG_ROLE_DOCTYPE_NAME);
    }
    return syntaxError(state);
}

int doctype1(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_OPEN_BRACKET:
            return moveTo(state, internalSubset, PROLOG_ROLE_NONE);
        case XML_TOKEN_DECL_CLOSE:
            return moveTo(state, prolog2, PROLOG_ROLE_DOCTYPE_CLOSE);
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "SYSTEM")) return moveTo(state, doctype3, PROLOG_ROLE_NONE);
            if (isKeyword(enc, ptr, "PUBLIC")) return moveTo(state, doctype2, PROLOG_ROLE_NONE);
            break;
    }
    return syntaxError(state);
}

int doctype2(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_DOCTYPE_PUBLIC_ID, doctype3);
}

int doctype3(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_DOCTYPE_SYSTEM_ID, doctype4);
}

int doctype4(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_OPEN_BRACKET:
            return moveTo(state, internalSubset, PROLOG_ROLE_NONE);
        case XML_TOKEN_DECL_CLOSE:
            return moveTo(state, prolog2, PROLOG_ROLE_DOCTYPE_CLOSE);
    }
    return syntaxError(state);
}

int doctype5(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_DECL_CLOSE, PROLOG_ROLE_DOCTYPE_CLOSE, prolog2);
}

int internalSubset(PROLOG_STATE* state, int tok, const char* ptr, const char*,
                   const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
        case XML_TOKEN_PI:
        case XML_TOKEN_COMMENT:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_DECL_OPEN: {
            const char* kw = afterDeclOpen(enc, ptr);
            if (isKeyword(enc, kw, "ENTITY")) return moveTo(state, entity0, PROLOG_ROLE_NONE);
            if (isKeyword(enc, kw, "ATTLIST")) return moveTo(state, attlist0, PROLOG_ROLE_NONE);
            if (isKeyword(enc, kw, "ELEMENT")) return moveTo(state, element0, PROLOG_ROLE_NONE);
            if (isKeyword(enc, kw, "NOTATION")) return moveTo(state, notation0, PROLOG_ROLE_NONE);
            break;
        }
        case XML_TOKEN_PARAM_ENTITY_REF:
            return PROLOG_ROLE_PARAM_ENTITY_REF;
        case XML_TOKEN_CLOSE_BRACKET:
            return moveTo(state, doctype5, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

// Entity declarations.

int entity0(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_PERCENT:
            return moveTo(state, entity1, PROLOG_ROLE_NONE);
        case XML_TOKEN_NAME:
            return moveTo(state, entity2, PROLOG_ROLE_GENERAL_ENTITY_NAME);
    }
    return syntaxError(state);
}

int entity1(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_NAME, PROLOG_ROLE_PARAM_ENTITY_NAME, entity7);
}

int entity2(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "SYSTEM")) return moveTo(state, entity4, PROLOG_ROLE_NONE);
            if (isKeyword(enc, ptr, "PUBLIC")) return moveTo(state, entity3, PROLOG_ROLE_NONE);
            break;
        case XML_TOKEN_LITERAL:
            return moveTo(state, declClose, PROLOG_ROLE_ENTITY_VALUE);
    }
    return syntaxError(state);
}

int entity3(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_ENTITY_PUBLIC_ID, entity4);
}

int entity4(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_ENTITY_SYSTEM_ID, entity5);
}

int entity5(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_DECL_CLOSE:
            return moveTo(state, internalSubset, PROLOG_ROLE_NONE);
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "NDATA")) return moveTo(state, entity6, PROLOG_ROLE_NONE);
            break;
    }
    return syntaxError(state);
}

int entity6(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_NAME, PROLOG_ROLE_ENTITY_NOTATION_NAME, declClose);
}

// A parameter entity: no NDATA state, so it cannot be unparsed.
int entity7(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "SYSTEM")) return moveTo(state, entity9, PROLOG_ROLE_NONE);
            if (isKeyword(enc, ptr, "PUBLIC")) return moveTo(state, entity8, PROLOG_ROLE_NONE);
            break;
        case XML_TOKEN_LITERAL:
            return moveTo(state, declClose, PROLOG_ROLE_ENTITY_VALUE);
    }
    return syntaxError(state);
}

int entity8(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_ENTITY_PUBLIC_ID, entity9);
}

int entity9(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_ENTITY_SYSTEM_ID, declClose);
}

// Notation declarations.

int notation0(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_NAME, PROLOG_ROLE_NOTATION_NAME, notation1);
}

int notation1(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "SYSTEM")) return moveTo(state, notation3, PROLOG_ROLE_NONE);
            if (isKeyword(enc, ptr, "PUBLIC")) return moveTo(state, notation2, PROLOG_ROLE_NONE);
            break;
    }
    return syntaxError(state);
}

int notation2(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_NOTATION_PUBLIC_ID, notation4);
}

int notation3(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_NOTATION_SYSTEM_ID, declClose);
}

int notation4(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_LITERAL:
            return moveTo(state, declClose, PROLOG_ROLE_NOTATION_SYSTEM_ID);
        case XML_TOKEN_DECL_CLOSE:
            return moveTo(state, internalSubset, PROLOG_ROLE_NOTATION_NO_SYSTEM_ID);
    }
    return syntaxError(state);
}

// Attribute-list declarations.

int attlist0(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, attlist1, PROLOG_ROLE_ATTLIST_ELEMENT_NAME);
    }
    return syntaxError(state);
}

int attlist1(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_DECL_CLOSE:
            return moveTo(state, internalSubset, PROLOG_ROLE_NONE);
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, attlist2, PROLOG_ROLE_ATTRIBUTE_NAME);
    }
    return syntaxError(state);
}

int attlist2(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    // In the order of the roles PROLOG_ROLE_ATTRIBUTE_TYPE_CDATA and after.
    static const char* const types[] = {"CDATA",  "ID",       "IDREF",   "IDREFS",
                                        "ENTITY", "ENTITIES", "NMTOKEN", "NMTOKENS"};
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
            for (int i = 0; i < static_cast<int>(sizeof(types) / sizeof(types[0])); i++) {
                if (isKeyword(enc, ptr, types[i]))
                    return moveTo(state, attlist8, PROLOG_ROLE_ATTRIBUTE_TYPE_CDATA + i);
            }
            if (isKeyword(enc, ptr, "NOTATION")) return moveTo(state, attlist5, PROLOG_ROLE_NONE);
            break;
        case XML_TOKEN_OPEN_PAREN:
            return moveTo(state, attlist3, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

int attlist3(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
        case XML_TOKEN_NMTOKEN:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, attlist4, PROLOG_ROLE_ATTRIBUTE_ENUM_VALUE);
    }
    return syntaxError(state);
}

int attlist4(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_OR:
            return moveTo(state, attlist3, PROLOG_ROLE_NONE);
        case XML_TOKEN_CLOSE_PAREN:
            return moveTo(state, attlist8, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

int attlist5(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_OPEN_PAREN, PROLOG_ROLE_NONE, attlist6);
}

int attlist6(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_NAME, PROLOG_ROLE_ATTRIBUTE_NOTATION_VALUE, attlist7);
}

int attlist7(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_OR:
            return moveTo(state, attlist6, PROLOG_ROLE_NONE);
        case XML_TOKEN_CLOSE_PAREN:
            return moveTo(state, attlist8, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

int attlist8(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_POUND_NAME: {
            const char* name = afterPound(enc, ptr);
            if (isKeyword(enc, name, "IMPLIED"))
                return moveTo(state, attlist1, PROLOG_ROLE_IMPLIED_ATTRIBUTE_VALUE);
            if (isKeyword(enc, name, "REQUIRED"))
                return moveTo(state, attlist1, PROLOG_ROLE_REQUIRED_ATTRIBUTE_VALUE);
            if (isKeyword(enc, name, "FIXED")) return moveTo(state, attlist9, PROLOG_ROLE_NONE);
            break;
        }
        case XML_TOKEN_LITERAL:
            return moveTo(state, attlist1, PROLOG_ROLE_DEFAULT_ATTRIBUTE_VALUE);
    }
    return syntaxError(state);
}

int attlist9(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_LITERAL, PROLOG_ROLE_FIXED_ATTRIBUTE_VALUE, attlist1);
}

// Element declarations.

int element0(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, element1, PROLOG_ROLE_ELEMENT_NAME);
    }
    return syntaxError(state);
}

int element1(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
            if (isKeyword(enc, ptr, "EMPTY"))
                return moveTo(state, declClose, PROLOG_ROLE_CONTENT_EMPTY);
            if (isKeyword(enc, ptr, "ANY"))
                return moveTo(state, declClose, PROLOG_ROLE_CONTENT_ANY);
            break;
        case XML_TOKEN_OPEN_PAREN:
            state->level = 1;
            return moveTo(state, element2, PROLOG_ROLE_GROUP_OPEN);
    }
    return syntaxError(state);
}

// A name in a content model, with its repetition suffix.
int contentElementRole(int tok) {
    switch (tok) {
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return PROLOG_ROLE_CONTENT_ELEMENT;
        case XML_TOKEN_NAME_QUESTION:
            return PROLOG_ROLE_CONTENT_ELEMENT_OPT;
        case XML_TOKEN_NAME_ASTERISK:
            return PROLOG_ROLE_CONTENT_ELEMENT_REP;
        case XML_TOKEN_NAME_PLUS:
            return PROLOG_ROLE_CONTENT_ELEMENT_PLUS;
    }
    return PROLOG_ROLE_NONE;
}

int element2(PROLOG_STATE* state, int tok, const char* ptr, const char*, const ENCODING* enc) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_POUND_NAME:
            if (isKeyword(enc, afterPound(enc, ptr), "PCDATA"))
                return moveTo(state, element3, PROLOG_ROLE_CONTENT_PCDATA);
            break;
        case XML_TOKEN_OPEN_PAREN:
            state->level = 2;
            return moveTo(state, element6, PROLOG_ROLE_GROUP_OPEN);
        default: {
            int role = contentElementRole(tok);
            if (role != PROLOG_ROLE_NONE) return moveTo(state, element7, role);
        }
    }
    return syntaxError(state);
}

int element3(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_CLOSE_PAREN:
        case XML_TOKEN_CLOSE_PAREN_ASTERISK:
            return moveTo(state, declClose, PROLOG_ROLE_GROUP_CLOSE_REP);
        case XML_TOKEN_OR:
            return moveTo(state, element4, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

int element4(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
            return moveTo(state, element5, PROLOG_ROLE_CONTENT_ELEMENT);
    }
    return syntaxError(state);
}

// Mixed content with names: the closing parenthesis must carry "*".
int element5(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_CLOSE_PAREN_ASTERISK:
            return moveTo(state, declClose, PROLOG_ROLE_GROUP_CLOSE_REP);
        case XML_TOKEN_OR:
            return moveTo(state, element4, PROLOG_ROLE_NONE);
    }
    return syntaxError(state);
}

int element6(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_OPEN_PAREN:
            state->level += 1;
            return PROLOG_ROLE_GROUP_OPEN;
        default: {
            int role = contentElementRole(tok);
            if (role != PROLOG_ROLE_NONE) return moveTo(state, element7, role);
        }
    }
    return syntaxError(state);
}

int closeGroup(PROLOG_STATE* state, int role) {
    state->level -= 1;
    if (state->level == 0) state->handler = declClose;
    return role;
}

int element7(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    switch (tok) {
        case XML_TOKEN_PROLOG_S:
            return PROLOG_ROLE_NONE;
        case XML_TOKEN_CLOSE_PAREN:
            return closeGroup(state, PROLOG_ROLE_GROUP_CLOSE);
        case XML_TOKEN_CLOSE_PAREN_ASTERISK:
            return closeGroup(state, PROLOG_ROLE_GROUP_CLOSE_REP);
        case XML_TOKEN_CLOSE_PAREN_QUESTION:
            return closeGroup(state, PROLOG_ROLE_GROUP_CLOSE_OPT);
        case XML_TOKEN_CLOSE_PAREN_PLUS:
            return closeGroup(state, PROLOG_ROLE_GROUP_CLOSE_PLUS);
        case XML_TOKEN_OR:
            return moveTo(state, element6, PROLOG_ROLE_GROUP_CHOICE);
        case XML_TOKEN_COMMA:
            return moveTo(state, element6, PROLOG_ROLE_GROUP_SEQUENCE);
    }
    return syntaxError(state);
}

int declClose(PROLOG_STATE* state, int tok, const char*, const char*, const ENCODING*) {
    return expect(state, tok, XML_TOKEN_DECL_CLOSE, PROLOG_ROLE_NONE, internalSubset);
}

int error(PROLOG_STATE*, int, const char*, const char*, const ENCODING*) {
    return PROLOG_ROLE_NONE;
}

}  // namespace

void XmlPrologStateInit(PROLOG_STATE* state) { state->handler = prolog0; }
