// The words of a Generation that could not be saved in the settings file:
// the next run's delta counts from that file, so a save that failed never
// passes unsaid, and the run that met it does not end as a success.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"

// Why the save of the settings file p_Settings answered p_Saved (a
// failure), p_Errno being the system's reason when it gave one: for a lock
// file (the file's name with ".lck" added) that could not be taken, what
// stands at its name and whose it is, or that another process holds it.
std::string TrkGenerationUnsavedWhy(ErrorT p_Saved, int p_Errno, const std::string& p_Settings);

// Logs that the run's Generation was not saved in p_Settings, and why, and
// keeps it for the run's end: 0xE0BD0072.
ErrorT TrkNoteGenerationUnsaved(const std::string& p_Settings, const std::string& p_Why);
// Adds to the words that the copy p_Copy has its name and that its commit
// is left for the next run.
void TrkNoteCommitLeft(const std::string& p_Copy);
// For a run that stops before its inventory, since the commit of a run
// before it could not be finished: TrkGenerationUnsaved, its words on the
// standard error too.
ErrorT TrkGenerationUnsavedSaid();
// 0 while every save of the run worked; else 0xE0BD0072, recorded again
// with its words so that the run's end shows them.
ErrorT TrkGenerationUnsaved();
