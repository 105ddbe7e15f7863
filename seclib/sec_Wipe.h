// Overwriting secrets before their memory is given back.
#pragma once

#include <cstddef>

// Sets size bytes at data to zero; the stores are not optimised away.
void sec_Wipe(void* data, size_t size);

// Wipes a new[] array of size bytes, shows it to the release hook, then
// deletes it. A null array is ignored.
void sec_ReleaseBytes(unsigned char* data, size_t size);
void sec_ReleaseText(char* text, size_t size);

// Called with every array that sec_ReleaseBytes frees, just before it is
// freed: the tests record that nothing but zeros is given back. Null (the
// default) calls nothing.
typedef void (*sec_ReleaseHookT)(const unsigned char* data, size_t size);
void sec_SetReleaseHook(sec_ReleaseHookT hook);
