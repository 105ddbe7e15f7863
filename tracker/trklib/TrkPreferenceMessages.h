// Codes and default records of the preference loading and checks.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

namespace trkmsg {

#define TRK_PREFERENCE_MESSAGES(M) \
    M(Stars, 0xE0BD0001, "i", "************************************************************") \
    M(ProgramArguments, 0xE0BD0009, "i", "Program arguments are '%1$s'") \
    M(PreferencesLoaded, 0xE0BD000C, "i", "Preferences loaded") \
    M(DataFolderElsewhere, 0xE0BD00B5, "w", "WARNING: The data folder '%1$s' is not used: %2$s. This run keeps its data in '%3$s', a folder of its own that no other user may write, %4$s") \
    M(LogBadOption, 0xE0BD0022, "e", "ERROR: '%1$s' is not a valid command-line option") \
    M(BadOption, 0xE0BD0109, "e", "'%1$s' is not a valid command-line option.") \
    M(LogOptionNeedsValue, 0xE0BD0027, "e", "ERROR: Option '%1$s' needs a value") \
    M(OptionNeedsValue, 0xE0BD010F, "e", "Option '%1$s' needs a value.") \
    /* The MD5 texts open the name with a double quote and close it with a */ \
    /* single one; the texts stand as the product has always written them. */ \
    M(BadIncludeMD5, 0xE0BD010A, "e", \
      "Preference \"IncludeMD5' must be a hexadecimal MD5 digest.") \
    M(LogBadIncludeMD5, 0xE0BD0023, "e", \
      "ERROR: Preference \"IncludeMD5' is invalid: must be hex MD5 digest") \
    M(BadExcludeMD5, 0xE0BD010B, "e", \
      "Preference \"ExcludeMD5' must be a hexadecimal MD5 digest.") \
    M(LogBadExcludeMD5, 0xE0BD0024, "e", \
      "ERROR: Preference \"ExcludeMD5' is invalid: must be hex MD5 digest") \
    M(BadBoolean, 0xE0BD010C, "e", "Preference '%1$s' must be a boolean value.") \
    M(LogBadBoolean, 0xE0BD0025, "e", \
      "ERROR: Preference '%1$s' is invalid: must be boolean value") \
    M(BadInteractionLevel, 0xE0BD010D, "e", \
      "Preference 'UserInteractionLevel' must be 'FULL', 'STATUS', 'AUTO' or 'QUIET'.") \
    M(LogBadInteractionLevel, 0xE0BD0026, "e", \
      "ERROR: Preference 'UserInteractionLevel' is invalid: must be 'FULL', 'STATUS' , " \
      "'AUTO' or 'QUIET'") \
    M(BadInventoryType, 0xE0BD010E, "e", \
      "Preference 'InventoryType' must be 'Machine' or 'User'.") \
    M(LogBadInventoryType, 0xE0BD0029, "i", \
      "ERROR: Preference 'InventoryType' is invalid: must be 'Machine' or 'User'") \
    M(LogProgressDepth, 0xE0BD0028, "i", \
      "WARNING: Preference 'ProgressDepth' is invalid: Default to 3") \
    /* The setting, its value, the value taken. */ \
    M(LogNotBoolean, 0xE0BD00E0, "w", \
      "WARNING: Preference '%1$s' is '%2$s', which is not a boolean value (True, False, Yes or No): " \
      "%3$s is taken") \
    M(LogNotNumber, 0xE0BD00E1, "w", \
      "WARNING: Preference '%1$s' is '%2$s', which is not a number: %3$s is taken") \
    /* The setting and why its folder or file is not used. */ \
    M(FolderSettingRefused, 0xE0BD0074, "e", "Preference '%1$s' is not used: %2$s.") \
    M(LogFolderSettingRefused, 0xE0BD0077, "e", "ERROR: Preference '%1$s' is not used: %2$s") \
    /* The file, the section (and the setting), the name meant or nothing. */ \
    M(UnknownSection, 0xE0BD007A, "w", \
      "WARNING: Configuration file '%1$s': the section [%2$s] is not one the program knows, and none of its " \
      "settings is read%3$s") \
    M(UnknownSetting, 0xE0BD007B, "w", \
      "WARNING: Configuration file '%1$s', section [%2$s]: the setting '%3$s' is not one the program knows, and " \
      "it has no effect%4$s")

TRK_PREFERENCE_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_preferenceMessages, TRK_PREFERENCE_MESSAGES)

}  // namespace trkmsg
