// The content model of an element declaration, compiled into a
// deterministic automaton over element names (text matches as PCDATA).
// Rows of the transition table hold one next state per symbol (-1: none)
// and then the accepting flag; state 0 starts. A model beyond the automaton's
// limits is refused with a parse error and validates as ANY.
#pragma once

#include <ostream>
#include <vector>

#include "common/stllib/stl_VectorC.h"
#include "xmllib/Node.h"
#include "xmllib/map_NameKey.h"

class Context;
class Element;
class Parser;

class ContentModel {
public:
    XML_RECORDED(TYPE_CONTENT_MODEL)

    enum { UNSET = 0, EMPTY = 1, ANY = 2, CHILDREN = 4 };

    // Positions a set holds: the end marker and 31 name occurrences.
    static constexpr int c_maxPositions = BitSet::c_width;
    // Nodes and automaton states beyond which a model is refused.
    static constexpr int c_maxNodes = 1024;
    static constexpr int c_maxStates = 512;

    ContentModel();
    ContentModel(const ContentModel&) = delete;
    ContentModel& operator=(const ContentModel&) = delete;
    virtual ~ContentModel() {}

    // Reads the parenthesised model at the parser's "(" and compiles it,
    // from its own specification only: whatever an earlier one in the same
    // declaration built is dropped first.
    void parseModel(Parser* parser);
    Node* parseList(Parser* parser);
    Node* parseNode(Parser* parser);

    // Node makers: every terminal is a new position.
    Terminal* makeTerminal(Name* name);
    Node* makeEmpty();
    Node* makeSequence(Node* l, Node* r);
    Node* makeChoice(Node* l, Node* r);
    Node* makeClosure(Node* n);
    // Past a limit the model is refused; clones stop copying.
    bool overLimit() const;

    // Appends the end marker and builds the automaton from model (null for
    // an empty model); errors go to parser (may be null).
    void compile(Node* model, Parser* parser);

    void initContent(Context* context, Parser* parser);
    void checkContent(Context* context, Element* child, Parser* parser);

    void save(std::ostream& o, int indent);
    // "Content: type=%s" in a new recorded text.
    char* toString();

    // The symbol index of a name, or -1.
    int symbolOf(const Name& n);
    int numStates() const { return static_cast<int>(m_rows.size()); }
    int numSymbols() const { return symbols.size(); }
    // Row of a state (numSymbols() transitions, then the accepting flag).
    const int* row(int state) const { return m_rows[static_cast<size_t>(state)]; }

    Node* content;
    Terminal* end;
    stl_VectorC terminalnodes;
    map_NameKey symboltable;
    stl_VectorC symbols;
    stl_VectorC Dtrans;
    char type;

private:
    void refuse(Parser* parser);
    void startOver();
    // nullable, firstpos and lastpos of a subtree, as masks of positions.
    struct PositionsT {
        bool nullable;
        uint32_t first;
        uint32_t last;
    };
    // Also adds the subtree's followpos links to follow (one mask per position).
    PositionsT positionsOf(Node* node, std::vector<uint32_t>& follow);
    int addState(uint32_t set, std::vector<uint32_t>& sets, int numSymbols);
    void buildStates(uint32_t start, const std::vector<uint32_t>& follow, Parser* parser);

    void skipNested(Parser* parser);

    std::vector<int*> m_rows;
    int m_nodes;
    bool m_refused;
    int m_nesting = 0;
};
