// The environment a child program starts with.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/BasicTypes.h"

class StringArrayC;

// Whether a variable of that name may hold a secret: the name holds
// "password", "key" or "authentication", in any letter case. Such
// variables are never passed to a child.
bool IsSecretVariableName(const std::string& name);

// The environment every child starts from, whatever the run's own holds
// (as sudo's env_reset gives it): PATH of the system folders, HOME, USER
// and LOGNAME of the user the run runs as, from the user database (left
// out when it does not know that user), and the C locale (LANG, LC_ALL).
// Nothing of the caller's: no loader, locale-path, temporary-folder or
// tool variables reach a child that way.
std::vector<std::string> ChildBaseEnvironment();

// The entries NAME=value of the child's environment. entries null: base
// unchanged; augment: each entry NAME=value (NAME not empty; others are
// skipped) set over base; otherwise exactly the entries. Entries are taken
// in the system 8-bit encoding. Variables with secret names are then left
// out; their names go to dropped (may be null).
std::vector<std::string> BuildChildEnvironment(const std::vector<std::string>& base,
                                               const StringArrayC* entries, BooleanT augment,
                                               std::vector<std::string>* dropped);

// The fresh environment of a child that runs as the user p_User (a login
// as that user gives the same): PATH of the system folders, the LANG and
// LC_* entries of inherited, and HOME (when the user database knows the
// user), USER and LOGNAME of that user. Nothing else of inherited.
std::vector<std::string> BuildUserEnvironment(const char* const* inherited, const char* p_User);

// Whether TZ=p_Value is kept, as sudo keeps it: a zone name or rule, or a
// path (':' first or not) inside the system's zone folder
// /usr/share/zoneinfo; no ".." component, no blank or unprintable
// character, shorter than PATH_MAX. Any other TZ makes the C library read
// a file of the caller's choosing at the first local time (a FIFO there
// holds the run for good).
bool IsSafeTimeZone(const char* p_Value);

// Whether the run has more privilege than whoever started it: it runs as
// root, its effective user or group differs from the real one, or the
// loader runs it in secure mode (set-id or file capabilities).
bool RunsAboveItsCaller();

// Removes from the process's own environment what the C library and the
// loader would read on the run's behalf from files the caller names
// (modules of GCONV_PATH, locales of LOCPATH, catalogues of NLSPATH, the
// resolver's HOSTALIASES, zones of TZDIR, every LD_ variable, ...): a
// caller that kept another user's environment (su -m, sudo -E) must not
// make the run load or read that user's files. A TZ that IsSafeTimeZone
// refuses goes only when RunsAboveItsCaller: a plain user's own run keeps
// its zone. The run's own settings variables stay. Called first thing in
// main, before any locale, conversion or local time is set up.
void DropUnsafeCallerVariables();
