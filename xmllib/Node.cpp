#include "xmllib/Node.h"

#include "xmllib/ContentModel.h"

namespace {

// a when b adds nothing to it, b when a adds nothing, else a new union.
BitSet* unite(BitSet* a, BitSet* b) {
    if ((a->value() | b->value()) == a->value()) return a;
    if ((a->value() | b->value()) == b->value()) return b;
    BitSet* u = a->clone();
    u->Or(*b);
    return u;
}

// followpos[i] |= to for every position i in from.
void follow(BitSet* followpos, int n, BitSet* from, BitSet* to) {
    for (int i = n - 1; i >= 0; --i) {
        if (from->Get(i)) followpos[i].Or(*to);
    }
}

}  // namespace

BitSet* Node::empty() {
    static BitSet* s_empty = [] {
        BooleanT recording = xml_MemoryAllocatorC::s_bRecordAllocations;
        xml_RecordAllocations(0);
        BitSet* set = new BitSet();
        xml_RecordAllocations(recording);
        return set;
    }();
    return s_empty;
}

Node* Node::clone(ContentModel* cm) { return cm->makeEmpty(); }

Node* Terminal::clone(ContentModel* cm) {
    if (cm->overLimit()) return cm->makeEmpty();
    return cm->makeTerminal(name);
}

BitSet* Terminal::firstpos(int) {
    if (first == nullptr) {
        first = new BitSet();
        first->Set(pos, 1);
        last = first;
    }
    return first;
}

void Terminal::save(std::ostream& o) {
    if (name != nullptr && name->s != nullptr) o << name->s;
}

Node* Sequence::clone(ContentModel* cm) {
    if (cm->overLimit()) return cm->makeEmpty();
    Node* l = left->clone(cm);
    return cm->makeSequence(l, right->clone(cm));
}

BitSet* Sequence::firstpos(int n) {
    if (first == nullptr)
        first = left->nullable() ? unite(left->firstpos(n), right->firstpos(n)) : left->firstpos(n);
    return first;
}

BitSet* Sequence::lastpos(int n) {
    if (last == nullptr)
        last = right->nullable() ? unite(left->lastpos(n), right->lastpos(n)) : right->lastpos(n);
    return last;
}

void Sequence::calcfollowpos(BitSet* followpos, int n) {
    left->calcfollowpos(followpos, n);
    right->calcfollowpos(followpos, n);
    follow(followpos, n, left->lastpos(n), right->firstpos(n));
}

void Sequence::save(std::ostream& o) {
    o << '(';
    left->save(o);
    o << ',';
    right->save(o);
    o << ')';
}

Node* Choice::clone(ContentModel* cm) {
    if (cm->overLimit()) return cm->makeEmpty();
    Node* l = left->clone(cm);
    return cm->makeChoice(l, right->clone(cm));
}

BitSet* Choice::firstpos(int n) {
    if (first == nullptr) first = unite(left->firstpos(n), right->firstpos(n));
    return first;
}

BitSet* Choice::lastpos(int n) {
    if (last == nullptr) last = unite(left->lastpos(n), right->lastpos(n));
    return last;
}

void Choice::calcfollowpos(BitSet* followpos, int n) {
    left->calcfollowpos(followpos, n);
    right->calcfollowpos(followpos, n);
}

void Choice::save(std::ostream& o) {
    if (Node::isEmpty(right)) {
        left->save(o);
        o << '?';
        return;
    }
    o << '(';
    left->save(o);
    o << '|';
    right->save(o);
    o << ')';
}

Node* Closure::clone(ContentModel* cm) {
    if (cm->overLimit()) return cm->makeEmpty();
    return cm->makeClosure(node->clone(cm));
}

BitSet* Closure::firstpos(int n) {
    if (first == nullptr) first = node->firstpos(n);
    return first;
}

BitSet* Closure::lastpos(int n) {
    if (last == nullptr) last = node->lastpos(n);
    return last;
}

void Closure::calcfollowpos(BitSet* followpos, int n) {
    node->calcfollowpos(followpos, n);
    follow(followpos, n, node->lastpos(n), node->firstpos(n));
}

void Closure::save(std::ostream& o) {
    node->save(o);
    o << '*';
}
