// Circular singly linked list of item pointers with a built-in iterator.
#pragma once

enum ListItemFlagT {
    ITEM_NON_DELETABLE = 0,
    ITEM_DELETABLE = 1,  // the list releases the item's memory when it is destroyed
};

// One element: the item pointer, the successor and the ownership flag.
struct ListElC {
    void* item_p;
    ListElC* next_p;
    ListItemFlagT ItemFlag;
};

// Not polymorphic. The tail's successor is the head. Items added as
// ITEM_DELETABLE are released with ::operator delete (raw memory, no
// destructor), so they must come from ::operator new or a single-object new
// of a trivially destructible type.
class ListC {
  public:
    ListC();
    // The same item pointers in the same order, none deletable. Walks other
    // with its built-in iterator (restarting it) and stops at a null item.
    ListC(ListC& other);
    ListC& operator=(const ListC&) = delete;
    ~ListC();

    // Appends when before is null; otherwise inserts in front of the first
    // element holding before, and adds nothing when no element holds it. On
    // an empty list the item becomes the only element whatever before is.
    void Add(void* item, void* before, ListItemFlagT flag);
    // The item becomes the head (never deletable).
    void Push(void* item);
    // The head's item (null when empty); the element is deleted, the item is not.
    void* Pop();
    // Deletes the first element holding item; the item itself is not freed.
    void Remove(void* item);

    void* Car() const;
    bool IsEmpty() const { return tail_p == nullptr; }

    // Positions the built-in iterator on the head (nowhere when empty).
    void ResetIterator();
    // The item at the iterator's position, then advances; null after the tail.
    void* operator()();

  private:
    ListElC* head() const { return tail_p != nullptr ? tail_p->next_p : nullptr; }
    void append(ListElC* el_p);
    void unlink(ListElC* prev_p, ListElC* el_p);

    ListElC* tail_p;
    ListElC* iter_p;
};
