// The validating parser: a recursive-descent reader of one XML document into
// a Document, validating content against the declared content models and
// attribute values against their definitions. Errors are recorded, never
// thrown: the parse always goes on, and Parser::ee holds the last error of
// the process. Its tables and error record are process-wide: one parse at a
// time per process.
#pragma once

#include <initializer_list>
#include <istream>
#include <string>
#include <vector>

#include "common/stllib/stl_StackC.h"
#include "common/stllib/stl_VectorC.h"
#include "xmllib/Name.h"
#include "xmllib/URL.h"
#include "xmllib/XmlMessages.h"

class Context;
class Document;
class Element;
class ElementDecl;
class ElementFactory;
class EntityReader;
class ParseException;
class map_NameKey;
class ngi_InteractionManagerI;

// The buffer into which messages are formatted without an interaction manager.
extern char g_sErrorBuf[1024];

class Parser {
public:
    XML_RECORDED(TYPE_PARSER)

    // Token values (keywords come from the keyword table).
    enum {
        T_EOF = -1,
        T_NAME = -4,
        T_TEXT = -5,
        T_PI = -6,         // "<?"
        T_PIEND = -7,      // "?>"
        T_DECL = -8,       // "<!"
        T_ENDTAG = -9,     // "</"
        T_EMPTYEND = -10,  // "/>"
        T_COMMENT = -11,   // "<!--"
        T_CDATASECT = -14,
        T_QUOTE = 39,
        T_STARTTAG = 60,
        K_DOCTYPE = -12,
        K_SYSTEM = -13,
        K_ELEMENT = -15,
        K_EMPTY = -16,
        K_ANY = -17,
        K_PCDATA = -18,
        K_ATTLIST = -19,
        K_CDATA = -20,
        K_ID = -21,
        K_IDREF = -22,
        K_IDREFS = -23,
        K_ENTITY = -24,
        K_ENTITIES = -25,
        K_NMTOKEN = -26,
        K_NMTOKENS = -27,
        K_NOTATION = -28,
        K_FIXED = -30,
        K_REQUIRED = -31,
        K_IMPLIED = -32,
        K_NDATA = -33,
        K_PUBLIC = -100
    };
    // Size of a text chunk, and the first size of the name buffer.
    static constexpr int c_bufSize = 8192;
    // Open elements at most; deeper content ends the reading of content.
    static constexpr int c_maxDepth = 10000;
    // Entity readers open at once at most.
    static constexpr int c_maxEntityDepth = 64;
    // Characters entities may expand to in one parse, beyond 100 per
    // character of the document's own input.
    static constexpr long long c_expandBase = 8LL << 20;
    // What opening a reader over an entity's text counts against that budget.
    static constexpr long long c_readerCost = 256;

    // p_poIntMgr may be null.
    Parser(Document* d, ngi_InteractionManagerI* p_poIntMgr);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    // Releases the storage of the context stack only.
    virtual ~Parser() {}

    static void initClass();

    void parse(std::istream& in, ElementFactory* f);
    void parse(URL u, ElementFactory* f);
    void setInputStream(std::istream& in);
    void setURL(URL u);
    void setFactory(ElementFactory* f);
    Document* getDocument() { return document; }
    ngi_InteractionManagerI* GetUI() { return m_poIntMgr; }
    // Writes a report of e for a human reader; consumes the context stack.
    void report(ParseException* e, std::ostream& out);

    // Records text as the last error, at the current reader's position.
    void error(const char* text);
    // Forms m with args in the text form the interaction manager asks for
    // and records it.
    void fail(const XmlMessageT& m, std::initializer_list<XmlArgT> args = {});
    // The same with other arguments for the manager's form.
    void failForms(const XmlMessageT& m, std::initializer_list<XmlArgT> managerArgs,
                   std::initializer_list<XmlArgT> plainArgs);
    // Makes e the process's last error.
    static void raise(ParseException* e);

    // ---- tokenizer, names, text, references
    void advance();
    bool match(const char* s);
    int nextToken();
    int lookup(const Name& n);
    static bool isLetter(char c);
    static bool isNameChar(char c);
    static bool isWhiteSpaceChar(char c);
    // A token after which a declaration's loops stop: ">", the end of the
    // input, NUL, or text (markup has been left, by "/>" or "?>" say, and
    // text consumes nothing here, so skipping it would never end).
    static bool endsDeclaration(int t) { return t == '>' || t == T_EOF || t == 0 || t == T_TEXT; }
    void scanName(const char* s);
    void scanText(int eref, int cref);
    void scanString(int endChar, int eref, int cref, int breakChar);
    void scanCharRef();
    void scanEntityRef(unsigned char par);
    char* scanUrl();
    void parseToken(int t, const char* s);
    void parseKeyword(int k, const char* s);
    int parseNames(Name*& names, int namesLength, int separator);

    // ---- declarations
    void parseElementDecl();
    void parseAttListDecl();
    void parseEntityDecl();
    void parseNotation();
    ElementDecl* createElementDecl(stl_VectorC& list);
    ElementDecl* findElementDecl(stl_VectorC& list);

    // ---- document and content
    void parseDocument();
    void parseProlog();
    void parseXMLDecl();
    void tryMisc();
    void tryDocTypeDecl();
    void parseInternalSubset();
    void parseElement();
    void parseAttributes(Element* e);
    void parseText(int eref, int cref);
    void parseComment();
    void parseCDATA();
    void parsePI();
    void push(Element* e);
    void pop();

    // Keyword table, XML declaration check and the special names.
    static map_NameKey* tokens;
    static ElementDecl* XMLDecl;
    static Name* nameComment;
    static Name* nameCDATA;
    static Name* namePCDATA;
    static BooleanT exceptionthrown;
    static ParseException* ee;

    ElementFactory* factory;
    Document* document;
    stl_StackC contexts;
    Context* current;
    EntityReader* reader;
    BooleanT inTag;
    int lookahead;
    char quote;
    char* chars;
    int charAt;
    char* buf;
    int bufAt;
    int nameappend;
    int token;
    int keyword;
    int nouppercase;
    int substitution;
    int breakText;
    int nametoken;
    BooleanT seenWS;
    BooleanT expandNamedEntities;
    Name* name;
    char* text;
    URL* url;
    ngi_InteractionManagerI* m_poIntMgr;

    // Errors recorded by this parser.
    int errors;
    // Capacities of chars and buf (both grow for long names and strings).
    int charsCap;
    int bufCap;
    // Readers open over entity texts, and the characters read through them.
    int entityDepth;
    long long expanded;
    // Open elements.
    int depth;
    // Characters read from the document's own input.
    long long inputRead;
    // Entity expansion stopped at its cap: further references give nothing.
    BooleanT expansionStopped;
    // A UTF-16 high surrogate waiting for its low half.
    int pendingHigh;

    // Appends a character read from the input (UTF-8 above 127 for UTF-16
    // input; NUL dropped) to chars, growing it.
    void putChar(int c);
    // Appends a code point as UTF-8 (a byte below 128).
    void putCodePoint(long v);
    // The same into buf.
    void putNameChar(int c);
    // The end of the document's own input.
    bool ended() const;
    // Skips the character that begins a reference; false when reading it
    // stopped entity expansion (the reference is then dropped).
    bool skipReferenceChar();
    // Characters (and reader openings) entity expansion may cost by now.
    long long expansionBudget() const;
    // The text of a message in the form the interaction manager asks for.
    std::string formText(const XmlMessageT& m, std::initializer_list<XmlArgT> managerArgs,
                         std::initializer_list<XmlArgT> plainArgs);
    // The joined names of the last parseNames, as a new recorded text.
    char* joinedNames();

    // The next scanName, armed with one of the slots below, stores its name
    // there instead of in a new recorded one. Tag and attribute names of the
    // content are used only until the next of their kind is read, and a
    // large document reads millions of them.
    Name* nameInto = nullptr;
    Name tagSlot;
    Name attSlot;
    // Names of an attribute value (IDs, references, tokens): each is copied
    // or done with before the next is read.
    Name valueSlot;
    // The names of one attribute value (parseNames), reused by every value.
    Name* valueNames = nullptr;
    int valueNamesLength = 0;
    // Contexts of closed elements, handed out again by push.
    std::vector<Context*> spareContexts;

private:
    void grow(char*& buffer, int& capacity, int needed);
    // The text storage of the two name slots.
    std::string tagText;
    std::string attText;
    std::string valueText;
    // A context for e (a fresh one, or a spare one reset).
    Context* newContext(Element* e);
    void appendUtf8(char*& buffer, int& at, int& capacity, long v);
    // Reader caps: false (and an error) when e may not be opened now.
    bool mayOpen(void* entity);
};
