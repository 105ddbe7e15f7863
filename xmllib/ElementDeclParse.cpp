// Reading an element's content specification and attribute definitions,
// and reading and validating attribute values of declared elements.
#include "xmllib/AttDef.h"
#include "xmllib/ContentModel.h"
#include "xmllib/Document.h"
#include "xmllib/Element.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Notation.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"

namespace {

// Length of the working array for the names of one enumeration or notation list; exactCopy then
// keeps only the part used.
const int c_scratchNames = 200;

Name* scratchNames(int n) {
    Name* names = new Name[static_cast<size_t>(n)];
    xml_Record(names, TYPE_NAME_ARRAY);
    return names;
}

// A recorded array holding exactly the first n names.
Name* exactCopy(const Name* names, int n) {
    // An empty list gives null, which goes with a count of 0, so loops over the values do not
    // touch the pointer.
    if (n <= 0) return nullptr;
    Name* copy = scratchNames(n);
    for (int i = 0; i < n; ++i) copy[i] = names[i];
    return copy;
}

// The parser's array for the names of one attribute value, made once.
Name*& valueNames(Parser* parser) {
    // The array belongs to the parser and is reused for each value, so its names last only until
    // the next value is read.
    if (parser->valueNames == nullptr) {
        parser->valueNamesLength = 8;
        parser->valueNames = scratchNames(parser->valueNamesLength);
    }
    return parser->valueNames;
}

}  // namespace

// Starts a fresh content model and reads up to the end of the declaration. An unknown token is
// reported and passed over, so the loop moves on and later parts are still read. When several
// specifications appear, the last one sets the type.
void ElementDecl::parseModel(Parser* parser) {
    content = new ContentModel();
    parser->parseKeyword(0, nullptr);
    while (!Parser::endsDeclaration(parser->token)) {
        if (parser->token == Parser::K_EMPTY) {
            content->type = ContentModel::EMPTY;
            parser->parseKeyword(0, nullptr);
        } else if (parser->token == Parser::K_ANY) {
            content->type = ContentModel::ANY;
            parser->parseKeyword(0, nullptr);
        } else if (parser->token == '(') {
            // A later parenthesised model replaces an earlier one.
            content->type = ContentModel::CHILDREN;
            content->parseModel(parser);
        } else {
            parser->fail(xmlmsg::UnknownElementDeclToken, {parser->token, parser->token});
            parser->parseKeyword(0, nullptr);
        }
    }
}

// Each round reads one attribute: its name, its type, then its presence and default. The scratch
// array is shared by all rounds, which is why the values are copied out before the next one.
void ElementDecl::parseAttList(Parser* parser) {
    Name* scratch = scratchNames(c_scratchNames);
    parser->nextToken();
    while (parser->token == Parser::T_NAME) {
        Name* attName = parser->name;
        parser->parseKeyword(0, nullptr);
        const int t = parser->token;
        int typeCode = -1;
        int count = 0;
        Name* values = nullptr;
        // Keyword tokens in this range count down while the attribute types count up, so the
        // subtraction maps one onto the other: a token of -23 would become type 3. NOTATION is
        // handled apart because a list of names follows it.
        if (t <= Parser::K_CDATA && t >= Parser::K_NMTOKENS) {
            typeCode = -20 - t;
        } else if (t == Parser::K_NOTATION) {
            parser->parseToken('(', "(");
            count = parser->parseNames(scratch, c_scratchNames, '|');
            if (parser->token != ')') parser->fail(xmlmsg::Expected, {")"});
            // Notations must be declared before the attribute list that names them. A missing one
            // is reported, but the definition is still kept.
            for (int i = 0; i < count; ++i) {
                if (parser->document->findNotation(scratch[i]) == nullptr) {
                    parser->fail(xmlmsg::NotationNotDeclared, {scratch[i].s});
                }
            }
            typeCode = AttDef::NOTATION;
            values = exactCopy(scratch, count);
        } else if (t == '(') {
            // Raised just for the list, so that values may begin with a digit, and lowered again
            // before other names are read.
            ++parser->nametoken;
            count = parser->parseNames(scratch, c_scratchNames, '|');
            --parser->nametoken;
            if (parser->token != ')') parser->fail(xmlmsg::ExpectedParen);
            typeCode = AttDef::ENUMERATION;
            values = exactCopy(scratch, count);
        } else {
            parser->fail(xmlmsg::UnknownAttlistToken, {t});
        }
        // Steps past the type keyword or the closing parenthesis, to the presence keyword or the
        // quoted default.
        parser->nextToken();
        int presence = AttDef::DEFAULT;
        if (parser->token == '#') {
            parser->parseKeyword(0, nullptr);
            const int k = parser->token;
            // Another word after the # leaves the presence at DEFAULT, so a quoted default is
            // still asked for below.
            if (k == Parser::K_REQUIRED || k == Parser::K_IMPLIED || k == Parser::K_FIXED) {
                presence = k == Parser::K_REQUIRED
                               ? AttDef::REQUIRED
                               : (k == Parser::K_IMPLIED ? AttDef::IMPLIED : AttDef::FIXED);
                parser->nextToken();
            }
        }
        char* def = nullptr;
        // REQUIRED and IMPLIED carry no value; the other two must be followed by a quoted one, and
        // def stays null if it is absent.
        if (presence == AttDef::DEFAULT || presence == AttDef::FIXED) {
            if (parser->token == Parser::T_QUOTE) {
                parser->scanString(static_cast<unsigned char>(parser->quote), '&', '&', '<');
                def = parser->text;
                parser->nextToken();
            } else {
                parser->fail(xmlmsg::ExpectedDefault, {attName->s});
            }
        }
        // After an unknown type the code is still -1: the attribute has been read past but is not
        // defined, so a later use of it is reported as an illegal name.
        if (typeCode >= 0) addAttDef(new AttDef(*attName, typeCode, def, presence, values, count));
    }
}

// The definition decides how the value is read, so the lookup comes first. The checked text is
// then stored on the element.
void ElementDecl::parseAttribute(Element* e, const Name& n, Parser* parser) {
    AttDef* def = findAttDef(n);
    if (def == nullptr) {
        // The value is left unread.
        parser->fail(xmlmsg::IllegalAttributeName, {n.s});
        return;
    }
    char* value = def->parseAttribute(e, parser);
    e->setAttribute(n.s, value);
}

// Reads the opening quote, then the value in the way its declared type requires, and returns the
// text to store. Values that break a rule are reported through the parser, yet their text is still
// returned, so the attribute is set and parsing goes on.
char* AttDef::parseAttribute(Element* e, Parser* parser) {
    parser->parseToken(Parser::T_QUOTE, "string");
    Document* doc = parser->document;
    switch (type) {
        case CDATA:
            parser->scanString(static_cast<unsigned char>(parser->quote), '&', '&', '<');
            return parser->text;
        case ID: {
            // A counter, not a flag: both ways out of this case must lower it, or the setting
            // would carry over to names read later.
            ++parser->nouppercase;
            parser->nameInto = &parser->valueSlot;
            parser->parseToken(Parser::T_NAME, "ID");
            parser->nameInto = nullptr;
            if (parser->token != Parser::T_NAME) {
                // The quote that ended the empty value is read already.
                --parser->nouppercase;
                return xml_StrDup("");
            }
            Name* id = parser->name;
            parser->parseToken(Parser::T_QUOTE, "string");
            --parser->nouppercase;
            // The lookup must come before addID, or the element would find its own ID and report
            // it as used. On a duplicate the earlier holder keeps the ID.
            Element* holder = doc->findID(*id);
            if (holder != nullptr) parser->fail(xmlmsg::IdUsed, {name->s, holder->getTagName()});
            doc->addID(*id, e);
            return id->s;
        }
        // An ID may be defined further on in the document, so a missing one is only noted here and
        // judged later by checkIDs. Entities must be declared already, so a missing one is an
        // error at once.
        case IDREF:
        case IDREFS:
        case ENTITY:
        case ENTITIES: {
            Name*& names = valueNames(parser);
            ++parser->nouppercase;
            int n = parser->parseNames(names, parser->valueNamesLength, 0);
            --parser->nouppercase;
            for (int i = 0; i < n; ++i) {
                if (type == IDREF || type == IDREFS) {
                    if (doc->findID(names[i]) == nullptr) {
                        // The exception is built now, while the reader still stands at the
                        // reference; by the time of the check its line and column would be lost.
                        // Without a reader both are 0.
                        EntityReader* r = parser->reader;
                        std::string message = parser->formText(xmlmsg::IdNotFound, {}, {});
                        doc->addIDCheck(names[i], new ParseException(
                                                      message.c_str(), r != nullptr ? r->line : 0,
                                                      r != nullptr ? r->column - 1 : 0,
                                                      r != nullptr ? r->owner : nullptr));
                    }
                } else if (doc->findEntity(names[i]) == nullptr) {
                    parser->fail(xmlmsg::EntityNotFound, {names[i].s});
                }
            }
            return parser->joinedNames();
        }
        // Only the form of the tokens matters, so there is no table to look them up in.
        case NMTOKEN:
        case NMTOKENS: {
            Name*& names = valueNames(parser);
            ++parser->nametoken;
            parser->parseNames(names, parser->valueNamesLength, 0);
            --parser->nametoken;
            return parser->joinedNames();
        }
        case NOTATION:
        case ENUMERATION: {
            // Enumerated values may begin with a digit, as declared.
            if (type == ENUMERATION) ++parser->nametoken;
            // The redirection covers this one token and is cleared straight after, before the
            // closing quote is read.
            parser->nameInto = &parser->valueSlot;
            parser->parseToken(Parser::T_NAME, "name");
            parser->nameInto = nullptr;
            if (type == ENUMERATION) --parser->nametoken;
            // An empty value returns here without the comparison below, and the closing quote is
            // not asked for again.
            if (parser->token != Parser::T_NAME) return xml_StrDup("");
            Name* v = parser->name;
            parser->parseToken(Parser::T_QUOTE, "string");
            bool known = false;
            // Stops at the first declared value that matches. A mismatch is reported, and the
            // value as written is still returned.
            for (int i = 0; i < numValues && !known; ++i) known = values[i] == *v;
            if (!known) parser->fail(xmlmsg::AttributeValueMismatch, {v->s});
            return v->s;
        }
        default:
            return nullptr;
    }
}
