// The Generations of the settings file, read and saved for a commit, and
// the words of one that could not be saved: the next run's delta counts
// from that file, so a save that failed never passes unsaid, and the run
// that met it does not end as a success.
#pragma once

#include <functional>
#include <string>

#include "common/error/api/ErrorTypes.h"

// Saves a Generation text as the Generation of the inventory type given:
// empty once saved, else why not.
typedef std::function<std::string(const std::string& p_Generation, const std::string& p_Type)>
    TrkGenerationSaverT;

// The Generation the settings file holds now for the inventory type given
// (empty when none).
typedef std::function<std::string(const std::string& p_Type)> TrkGenerationReaderT;

// Without a saver (a tracker run in a test of its own, with no settings
// file of a run), nothing is read or saved.
struct TrkGenerationStoreT {
    TrkGenerationSaverT m_Save;
    TrkGenerationReaderT m_Read;
};

// The run's settings file (EnvUnixC::SettingsFile).
TrkGenerationStoreT TrkSettingsGenerations();

// Why the save of the settings file p_Settings answered p_Saved (a
// failure), p_Errno being the system's reason when it gave one: a settings
// file that cannot be replaced (a read-only mount, an immutable file) is
// said so; for a lock file (the file's name with ".lck" added) that could
// not be taken, what stands at its name and whose it is, or that another
// process holds it.
std::string TrkGenerationUnsavedWhy(ErrorT p_Saved, int p_Errno, const std::string& p_Settings);

// Logs that the Generation was not saved in the run's settings file, and
// p_Why, and records it with its words for the run's end: 0xE0BD0072.
// With p_Terminal the standard error hears it at once too.
ErrorT TrkGenerationUnsaved(const std::string& p_Why, bool p_Terminal);

// Says on the standard error that the Generation was not saved, and p_Why:
// for a run that ends with another failure.
void TrkGenerationUnsavedSaid(const std::string& p_Why);
