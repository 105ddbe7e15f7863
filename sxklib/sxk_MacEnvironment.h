// The environment block for a child on macOS: the same block as on Linux,
// over the array the macOS layer's _NSGetEnviron points to at the call.
// The macOS build of NewEnvironment uses it with the real layer; elsewhere
// it serves the tests over the fake one.
#pragma once

class mac_PlatformI;
class sxk_VariableListC;

// A new array; free it with sxk_VariableListC::FreeArray.
char** sxk_MacNewEnvironment(const sxk_VariableListC& p_oList, mac_PlatformI& p_oPlatform);
