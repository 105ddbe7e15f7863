/*
 * Holds the texts for loading and checking preferences, each packed into one string: two \001
 * characters, a letter (i or e), a third \001, then the wording. The same wordings and letters
 * stand in TRK_PREFERENCE_MESSAGES in the header, so a change to one has to be made in both to
 * keep them equal.
 */
#include "tracker/trklib/TrkPreferenceMessages.h"

namespace trkmsg {

const char c_textStars[] =
    "\001\001i\001************************************************************";
// '%1$s' is positional and takes the first argument: "-t User" reads as "Program arguments are '-t
// User'".
const char c_textProgramArguments[] = "\001\001i\001Program arguments are '%1$s'";
const char c_textPreferencesLoaded[] = "\001\001i\001Preferences loaded";
// This wording starts with "ERROR: " and has no full stop, while its partner below drops the
// prefix and ends with one.
const char c_textLogBadOption[] = "\001\001e\001ERROR: '%1$s' is not a valid command-line option";
const char c_textBadOption[] = "\001\001e\001'%1$s' is not a valid command-line option.";
// The MD5 texts open the name with a double quote and close it with a single
// one; the texts stand as the product has always written them.
const char c_textBadIncludeMD5[] =
    "\001\001e\001Preference \"IncludeMD5' must be a hexadecimal MD5 digest.";
const char c_textLogBadIncludeMD5[] =
    "\001\001e\001ERROR: Preference \"IncludeMD5' is invalid: must be hex MD5 digest";
const char c_textBadExcludeMD5[] =
    "\001\001e\001Preference \"ExcludeMD5' must be a hexadecimal MD5 digest.";
const char c_textLogBadExcludeMD5[] =
    "\001\001e\001ERROR: Preference \"ExcludeMD5' is invalid: must be hex MD5 digest";
const char c_textBadBoolean[] = "\001\001e\001Preference '%1$s' must be a boolean value.";
const char c_textLogBadBoolean[] =
    "\001\001e\001ERROR: Preference '%1$s' is invalid: must be boolean value";
// The accepted values are spelled out in the text, not passed in.
const char c_textBadInteractionLevel[] =
    "\001\001e\001Preference 'UserInteractionLevel' must be 'FULL', 'STATUS', 'AUTO' or 'QUIET'.";
const char c_textLogBadInteractionLevel[] =
    "\001\001e\001ERROR: Preference 'UserInteractionLevel' is invalid: must be 'FULL', 'STATUS' , "
    "'AUTO' or 'QUIET'";
const char c_textBadInventoryType[] =
    "\001\001e\001Preference 'InventoryType' must be 'Machine' or 'User'.";
const char c_textLogBadInventoryType[] =
    "\001\001i\001ERROR: Preference 'InventoryType' is invalid: must be 'Machine' or 'User'";
// The 3 is part of the text, so a different default needs a new wording here.
const char c_textLogProgressDepth[] =
    "\001\001i\001WARNING: Preference 'ProgressDepth' is invalid: Default to 3";

}  // namespace trkmsg
