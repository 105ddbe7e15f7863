// HashElementC: the base of every element of an intrusive hash table
// (HashTblC); it carries the link to the next element of its chain.
#pragma once

class HashTblC;

class HashElementC {
public:
    // link_p: null for a free element.
    explicit HashElementC(HashElementC* link_p = nullptr);
    // Destroying an element that is still linked is a broken invariant:
    // classes whose objects may still be in a table unlink themselves in
    // their own destructor (HeDeleteEntry or HeDeleteElement).
    virtual ~HashElementC();
    HashElementC(const HashElementC&) = delete;
    HashElementC& operator=(const HashElementC&) = delete;

    // The table the element is linked in, or null.
    HashTblC* ToTable() const;
    // The table's HtDeleteEntry(this) / HtDeleteElement(this); nothing when
    // the element is in no table. Neither deletes the element.
    void HeDeleteEntry();
    void HeDeleteElement();

    // The next element of the chain, the chain's end marker (the table's
    // address with the lowest bit set) for the last one, null when free.
    HashElementC* he_link_p;
};
