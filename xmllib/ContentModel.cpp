/*
 * Turns a tree of content-model nodes into a table-driven automaton and runs it over the children
 * of an element. The makers number the terminals and collect the symbols, compile appends the end
 * marker, positionsOf works out which positions may follow which, and buildStates makes one row
 * per reachable set of positions. During validation initContent puts a Context in state 0 and
 * checkContent moves it one row per child, so the model itself holds no progress. The rows exist
 * only after compile has succeeded; without them the type alone decides.
 */
#include "xmllib/ContentModel.h"

#include <string>
#include <unordered_map>

#include "xmllib/Context.h"
#include "xmllib/Element.h"
#include "xmllib/Parser.h"

ContentModel::ContentModel()
    : content(nullptr),
      end(nullptr),
      terminalnodes(nullptr),
      symbols(nullptr),
      Dtrans(nullptr),
      type(UNSET),
      m_nodes(0),
      m_refused(false) {}

// Drops positions, symbols and rows together, because terminals, symbol indexes and row widths are
// only valid with each other. The type stays as the caller set it before parsing.
void ContentModel::startOver() {
    // Recorded objects of an earlier model stay with the recorder.
    content = nullptr;
    end = nullptr;
    terminalnodes.clear();
    symboltable.clear();
    symbols.clear();
    Dtrans.clear();
    m_rows.clear();
    m_nodes = 0;
    m_refused = false;
    m_nesting = 0;
}

// The test is made before the end marker is added: 31 names pass and the marker takes position 31,
// while 32 names leave no bit for it in a 32-bit mask.
bool ContentModel::overLimit() const {
    return terminalnodes.size() >= c_maxPositions || m_nodes > c_maxNodes;
}

// Each occurrence gets its own position, but equal names share one symbol. In (a,b,a) the
// positions are 0, 1 and 2 and the symbols a=0 and b=1. The end marker has a null name and so gets
// no symbol.
Terminal* ContentModel::makeTerminal(Name* n) {
    ++m_nodes;
    Terminal* t = new Terminal(terminalnodes.size(), n);
    terminalnodes.push_back(t);
    if (n != nullptr && symboltable.find(*n) == nullptr) {
        int* index = new int(symbols.size());
        xml_Record(index, TYPE_INT);
        symbols.push_back(n);
        symboltable.insert(n, index);
    }
    return t;
}

Node* ContentModel::makeEmpty() {
    ++m_nodes;
    return new Node();
}

Node* ContentModel::makeSequence(Node* l, Node* r) {
    ++m_nodes;
    return new Sequence(l, r);
}

Node* ContentModel::makeChoice(Node* l, Node* r) {
    ++m_nodes;
    return new Choice(l, r);
}

Node* ContentModel::makeClosure(Node* n) {
    ++m_nodes;
    return new Closure(n);
}

int ContentModel::symbolOf(const Name& n) {
    void* index = symboltable.get(n);
    return index != nullptr ? *static_cast<int*>(index) : -1;
}

// Setting ANY along with dropping the rows makes checkContent accept each child, so a document is
// not rejected over a model that could not be built.
void ContentModel::refuse(Parser* parser) {
    m_refused = true;
    type = ANY;
    m_rows.clear();
    Dtrans.clear();
    if (parser != nullptr) parser->fail(xmlmsg::ModelTooLarge);
}

void ContentModel::compile(Node* model, Parser* parser) {
    if (model == nullptr) model = makeEmpty();
    // A lone (#PCDATA) is text of any length, none included.
    Terminal* lone = dynamic_cast<Terminal*>(model);
    // The closure makes the text optional and repeatable; a bare terminal would demand exactly one
    // piece of text.
    if (lone != nullptr && lone->name != nullptr && Parser::namePCDATA != nullptr &&
        *lone->name == *Parser::namePCDATA) {
        model = makeClosure(model);
    }
    if (m_refused || overLimit()) {
        refuse(parser);
        return;
    }
    // The end marker must be the last terminal made, since follow is sized from terminalnodes and
    // a state accepts exactly when its set holds this position.
    end = makeTerminal(nullptr);
    content = makeSequence(model, end);
    // The automaton is built over plain 32-bit masks of positions: the
    // tree's own sets (the stl_ bit set, a heap cell per flag) would cost a
    // few hundred cells per model, and a description file declares a dozen.
    std::vector<uint32_t> follow(static_cast<size_t>(terminalnodes.size()), 0u);
    const PositionsT whole = positionsOf(content, follow);
    buildStates(whole.first, follow, parser);
}

ContentModel::PositionsT ContentModel::positionsOf(Node* node, std::vector<uint32_t>& follow) {
    // The same functions as the nodes' own (nullable, firstpos, lastpos,
    // followpos), over masks.
    auto addFollow = [&follow](uint32_t from, uint32_t to) {
        // Gives each position in the from mask all the positions of the to mask as possible
        // successors.
        for (size_t p = 0; p < follow.size(); ++p)
            if ((from >> p) & 1u) follow[p] |= to;
    };
    if (Terminal* t = dynamic_cast<Terminal*>(node)) {
        const uint32_t bit = t->pos >= 0 && t->pos < c_maxPositions ? 1u << t->pos : 0u;
        return {false, bit, bit};
    }
    // For (a,b?) with a=0, b=1 and the end marker at 2, the inner sequence gives first 1, last 3
    // and follow[0]=2. The outer one then adds the marker, leaving follow[0]=6 and follow[1]=4,
    // with a start set of 1.
    if (Sequence* s = dynamic_cast<Sequence*>(node)) {
        const PositionsT l = positionsOf(s->left, follow);
        const PositionsT r = positionsOf(s->right, follow);
        addFollow(l.last, r.first);
        return {l.nullable && r.nullable, l.nullable ? l.first | r.first : l.first,
                r.nullable ? l.last | r.last : r.last};
    }
    if (Choice* c = dynamic_cast<Choice*>(node)) {
        const PositionsT l = positionsOf(c->left, follow);
        const PositionsT r = positionsOf(c->right, follow);
        return {l.nullable || r.nullable, l.first | r.first, l.last | r.last};
    }
    if (Closure* z = dynamic_cast<Closure*>(node)) {
        const PositionsT m = positionsOf(z->node, follow);
        // What ends one round may be followed by what begins the next; this link is what allows
        // repetition.
        addFollow(m.last, m.first);
        return {true, m.first, m.last};
    }
    return {true, 0u, 0u};  // the empty node
}

// The same row is put in Dtrans and m_rows, so a transition written later shows in both.
// Transitions start as -1, and the extra last cell is 1 when the set contains the end marker.
int ContentModel::addState(uint32_t set, std::vector<uint32_t>& sets, int nsym) {
    int* r = new int[static_cast<size_t>(nsym) + 1];
    xml_Record(r, TYPE_INT_ARRAY);
    for (int a = 0; a < nsym; ++a) r[a] = -1;
    r[nsym] = (set >> end->pos) & 1u ? 1 : 0;
    Dtrans.push_back(r);
    m_rows.push_back(r);
    sets.push_back(set);
    return static_cast<int>(sets.size()) - 1;
}

void ContentModel::buildStates(uint32_t start, const std::vector<uint32_t>& follow, Parser* parser) {
    const int n = static_cast<int>(follow.size());
    const int nsym = symbols.size();
    std::vector<int> symbolAt(static_cast<size_t>(n), -1);
    // The end marker keeps symbol -1, so it never leads to a transition.
    for (int p = 0; p < n; ++p) {
        Terminal* t = static_cast<Terminal*>(terminalnodes[p]);
        if (t->name != nullptr) symbolAt[static_cast<size_t>(p)] = symbolOf(*t->name);
    }
    // Each distinct set of positions is one state; the empty set is the
    // dead state -1.
    std::unordered_map<uint32_t, int> index{{0u, -1}};
    std::vector<uint32_t> sets;
    index.emplace(start, addState(start, sets, nsym));
    std::vector<uint32_t> targets(static_cast<size_t>(nsym));
    // The list grows while it is walked, and the loop ends once no row yields a new set. For
    // (a,b?) the sets 1, 6 and 4 become states 0, 1 and 2 with rows {1,-1,0}, {-1,2,1} and
    // {-1,-1,1}.
    for (size_t k = 0; k < sets.size(); ++k) {
        std::fill(targets.begin(), targets.end(), 0u);
        for (int p = 0; p < n; ++p) {
            int a = symbolAt[static_cast<size_t>(p)];
            if (a >= 0 && ((sets[k] >> p) & 1u))
                targets[static_cast<size_t>(a)] |= follow[static_cast<size_t>(p)];
        }
        for (int a = 0; a < nsym; ++a) {
            uint32_t u = targets[static_cast<size_t>(a)];
            auto found = index.find(u);
            int state;
            if (found != index.end()) {
                state = found->second;
            } else {
                // The limit is needed because the number of distinct sets can grow exponentially
                // with the number of positions. Refusing clears m_rows, so the loops must be left
                // at once.
                if (static_cast<int>(sets.size()) >= c_maxStates) {
                    refuse(parser);
                    return;
                }
                state = addState(u, sets, nsym);
                index.emplace(u, state);
            }
            m_rows[k][a] = state;
        }
    }
}

void ContentModel::initContent(Context* context, Parser*) {
    // An element without children is complete only if state 0 accepts; without rows, as for EMPTY
    // or ANY, it starts out complete.
    context->state = 0;
    context->matched = m_rows.empty() ? 1 : static_cast<BooleanT>(m_rows[0][numSymbols()] != 0);
}

void ContentModel::checkContent(Context* context, Element* child, Parser* parser) {
    // Also accepts everything for a CHILDREN model that has no rows.
    if (type == ANY || (type == CHILDREN && m_rows.empty())) {
        context->matched = 1;
        return;
    }
    const char* childName = child->getType() == Element::ELT_PCDATA && Parser::namePCDATA != nullptr
                                ? Parser::namePCDATA->s
                                : child->getTagName();
    int a = symbolOf(Name::view(childName));
    if (a >= 0 && !m_rows.empty()) {
        // A known name that does not fit here is reported, but state and matched stay as they
        // were, so the next child is tried from the same state.
        int next = m_rows[static_cast<size_t>(context->state)][a];
        if (next != -1) {
            context->state = next;
            context->matched = m_rows[static_cast<size_t>(next)][numSymbols()] != 0;
            return;
        }
        if (parser != nullptr) {
            parser->failForms(xmlmsg::InvalidElementInContent, {"REVISIT"},
                              {childName, context->state});
        }
        return;
    }
    // Reached when the name is no symbol of the model, which includes each child of an EMPTY
    // element.
    if (parser != nullptr) {
        const char* declared = context->e != nullptr ? context->e->getTagName() : "";
        parser->fail(xmlmsg::UnknownElementInContent, {childName, declared});
    }
}

void ContentModel::save(std::ostream& o, int) {
    if (type == EMPTY) {
        o << "EMPTY";
    } else if (type == ANY) {
        o << "ANY";
    } else if (type == CHILDREN) {
        // Takes off the sequence that compile wrapped around the model, so the end marker is not
        // written out.
        Sequence* compiled = dynamic_cast<Sequence*>(content);
        Node* model = compiled != nullptr && end != nullptr && compiled->right == end
                          ? compiled->left
                          : content;
        if (model != nullptr) model->save(o);
    }
}

char* ContentModel::toString() {
    const char* kind = type == ANY        ? "ANY"
                       : type == EMPTY    ? "EMPTY"
                       : type == CHILDREN ? "ELEMENTS"
                                          : "*UNKNOWN*";
    return xml_StrDup((std::string("Content: type=") + kind).c_str());
}
