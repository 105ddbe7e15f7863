// The current task's preference information. Each answer is null where the
// task has no preference information (a program that never initialises its
// task) or the text is empty.
#pragma once

const char* GetAppName();
// The name used in error messages: the application name.
const char* GetErrAppName();
const char* GetUserPrefsPath();
// The application directory: the user preference directory here.
const char* GetAppPath();
const char* GetPWDPath();
const char* GetVersionStr();
const char* GetFamilyName();
const char* GetFamilyNameLC();

// The variable windir, else "C:\WINDOWS"; and that directory joined with
// "SYSTEM". Each is made once and kept for the process; never null.
const char* GetWindowsPath();
const char* GetWindowsSystemPath();
