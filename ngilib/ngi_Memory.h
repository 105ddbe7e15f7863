// The allocation pair that owns every text buffer of the interaction
// framework: output strings, image entries and table cells.
#pragma once

#include <cstddef>

// A new array of p_nCount * p_nSize bytes (at least one byte); an overflowing
// size or an exhausted heap ends the process through assertFatal.
void* ngi_alloc(size_t p_nCount, size_t p_nSize);
// Frees an array of ngi_alloc; null is allowed.
void ngi_free(void* p_pData);

// A copy of p_sText in an ngi_alloc array (length plus one); null gives an
// empty text.
char* ngi_CopyText(const char* p_sText);
