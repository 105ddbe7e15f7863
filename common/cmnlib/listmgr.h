// Intrusive singly linked lists threaded through a "next" pointer that sits at
// a byte offset (offs_next) inside each node. A list is a pointer to its first
// node. A null next pointer means the node is in no list; the last node of a
// list points to the sentinel Nil instead.
#pragma once

// The end-of-list sentinel; ListNext turns it into null.
extern void* const Nil;

// The node in front; returns the new head. A node already in a list is a
// broken invariant (the list is then returned unchanged).
void* ListInsert(void* list, void* node, int offs_next);
// The node at the end; returns the head (the node itself for an empty list).
// Same invariant as ListInsert.
void* ListAppend(void* list, void* node, int offs_next);
// Unlinks the node and clears its next pointer; returns the new head. A node
// not in the list changes nothing.
void* ListRemove(void* list, void* node, int offs_next);

// Whether the node is reachable from the head.
bool ListInList(void* list, void* node, int offs_next);
// Whether the node's next pointer is set (it is in some list).
bool ListInSomeList(void* node, int offs_next);
// The node's successor, or null.
void* ListNodeNext(void* node, int offs_next);
// p, or null for the sentinel.
void* ListNext(void* p);
