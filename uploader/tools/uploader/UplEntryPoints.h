// The entry points of the upload library, exported under their plain names.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class JexSXContextI;

#define UPL_EXPORT extern "C" __attribute__((visibility("default")))

// One upload in the caller's task context, environment and log, for the
// duration of the call; 0x80000006 for a null context.
UPL_EXPORT ErrorT UplUploadWithContext(JexSXContextI* p_Context);
// One upload in an environment of the library's own: the upload
// preferences loaded, then the seven values set over them.
UPL_EXPORT ErrorT UplUpload(StringC& p_SourceFile, StringC& p_SourceRemove, StringC& p_UploadRule,
                            StringC& p_UploadLocation, StringC& p_UploadUser, StringC& p_UploadPassword,
                            StringC& p_UploadProxy);
