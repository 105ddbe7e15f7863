// Recycles the small cells the stl_ containers allocate one per item (list
// nodes, the bit set's flag cells). Lists are built and torn down in bursts
// (a content model compiles hundreds of bit sets and frees them all), and a
// malloc and free per cell cost more than the list work itself. Each thread
// keeps a bounded stack of freed cells; under the address checker a kept cell
// stays poisoned until it is handed out again, so a use after free is still
// caught (under the thread checker every cell is a plain heap block).
#pragma once

#include <cstddef>

// The size every recycled cell has.
constexpr size_t c_StlCellSize = 32;

// A cell of c_StlCellSize bytes (throws std::bad_alloc).
void* stl_CellAllocate();
// Gives back a cell of stl_CellAllocate; null is ignored.
void stl_CellFree(void* cell);
