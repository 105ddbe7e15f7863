// The library's set-up and its top-level upload over the current
// environment.
#pragma once

#include "common/error/api/ErrorTypes.h"

// Sets the time locale from the environment on every call; the first call
// also sets up the task of the library ("uploader"). Always 0.
ErrorT UplInitialize();
// The banner, a WARNING for each setting not of its kind (which takes its
// default for the upload), the server priorities (unless
// Remote), then the upload of UploadRule, or for "*" of "SystemStatus" and
// every configured rule.
ErrorT UplDoUpload();
