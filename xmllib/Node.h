// The syntax tree of a content model: positions (terminals) combined by
// sequence, choice and closure, with nullable, firstpos, lastpos and
// followpos for the subset construction. Node itself is the empty node (the
// empty alternative of "?"). firstpos and lastpos are computed once and
// cached; a result equal to an operand's set shares that set. The slot order
// of the virtual operations is fixed.
#pragma once

#include <ostream>
#include <typeinfo>

#include "xmllib/BitSet.h"
#include "xmllib/Name.h"

class ContentModel;

class Node {
public:
    XML_RECORDED(TYPE_NODE)

    virtual ~Node() {}
    virtual BooleanT nullable() { return 1; }
    // A copy of the subtree made through cm, each terminal a new position.
    virtual Node* clone(ContentModel* cm);
    virtual BitSet* firstpos(int) { return empty(); }
    virtual BitSet* lastpos(int) { return empty(); }
    // followpos is an array of n sets, one per position.
    virtual void calcfollowpos(BitSet*, int) {}
    virtual void save(std::ostream&) {}

    // The one empty set of the process, made outside the recorder so that
    // releasing the recorded memory leaves it alone.
    static BitSet* empty();
    // Whether n is the empty node itself (not a subclass).
    static bool isEmpty(Node* n) { return n != nullptr && typeid(*n) == typeid(Node); }
};

class Terminal : public Node {
public:
    XML_RECORDED(TYPE_TERMINAL)

    // name null for the end marker.
    Terminal(int p, Name* n) : pos(p), name(n), first(nullptr), last(nullptr) {}
    BooleanT nullable() override { return 0; }
    Node* clone(ContentModel* cm) override;
    BitSet* firstpos(int n) override;
    BitSet* lastpos(int n) override { return firstpos(n); }
    void save(std::ostream& o) override;

    int pos;
    Name* name;
    BitSet* first;
    BitSet* last;
};

class Sequence : public Node {
public:
    XML_RECORDED(TYPE_SEQUENCE)

    Sequence(Node* l, Node* r) : first(nullptr), last(nullptr), left(l), right(r) {}
    BooleanT nullable() override { return left->nullable() && right->nullable(); }
    Node* clone(ContentModel* cm) override;
    BitSet* firstpos(int n) override;
    BitSet* lastpos(int n) override;
    void calcfollowpos(BitSet* followpos, int n) override;
    void save(std::ostream& o) override;

    BitSet* first;
    BitSet* last;
    Node* left;
    Node* right;
};

class Choice : public Node {
public:
    XML_RECORDED(TYPE_CHOICE)

    Choice(Node* l, Node* r) : first(nullptr), last(nullptr), left(l), right(r) {}
    BooleanT nullable() override { return left->nullable() || right->nullable(); }
    Node* clone(ContentModel* cm) override;
    BitSet* firstpos(int n) override;
    BitSet* lastpos(int n) override;
    void calcfollowpos(BitSet* followpos, int n) override;
    void save(std::ostream& o) override;

    BitSet* first;
    BitSet* last;
    Node* left;
    Node* right;
};

class Closure : public Node {
public:
    XML_RECORDED(TYPE_CLOSURE)

    explicit Closure(Node* n) : first(nullptr), last(nullptr), node(n) {}
    BooleanT nullable() override { return 1; }
    Node* clone(ContentModel* cm) override;
    BitSet* firstpos(int n) override;
    BitSet* lastpos(int n) override;
    void calcfollowpos(BitSet* followpos, int n) override;
    void save(std::ostream& o) override;

    BitSet* first;
    BitSet* last;
    Node* node;
};
