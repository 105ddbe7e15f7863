// A run whose memory runs out ends in words, never in an abort: the
// standard error and the log say "out of memory" with the step the run was
// at, and the process ends at once with ENOMEM's status (12). What it
// leaves (its run record, a temporary, the lock file) is what a killed run
// leaves, and the next run removes it once it holds the lock.
#pragma once

// The step the run is at, for the words: the text up to its first '%'
// (a progress text's arguments are left out). Copied; no allocation.
void TrkSetMemoryStep(const char* p_Text);

// Makes the words and the end the answer to every failed allocation of
// operator new (std::set_new_handler), and keeps a reserve that is given
// back first, so that the words can be formed. With p_Closing (once the
// run may write its log) the words are logged too, then p_Closing logs the
// run's closing lines.
void TrkInstallOutOfMemoryHandler(void (*p_Closing)());

// For memory taken outside operator new (malloc, posix_memalign): the
// installed answer, or std::bad_alloc where none is installed.
[[noreturn]] void TrkNoMemory();
