// The upload preferences the loader knows, in their declaration order: the
// member name of the constant and the variable's name (one text each).
#pragma once

#define UPL_PREFERENCE_NAMES(X) \
    X(SourceFile) \
    X(SourceRemove) \
    X(UploadLocation) \
    X(UploadRule) \
    X(UploadRuleValue) \
    X(UploadUser) \
    X(UploadPassword) \
    X(UploadCredFile) \
    X(UploadCredFileKey) \
    X(UploadProxy) \
    X(UploadRetries) \
    X(UploadType) \
    X(UploadDirectory) \
    X(UserUploadDirectory) \
    X(MachineUploadDirectory) \
    X(Version) \
    X(DateTimeFormat) \
    X(DateTime) \
    X(MachineName) \
    X(MachineId) \
    X(UserName) \
    X(UserId) \
    X(Domain) \
    X(FullyQualifiedDomainName) \
    X(Remote) \
    X(MaxUploadDelay)

// The names the engine reads and writes, in their declaration order.
#define UPL_ENGINE_NAMES(X) \
    X(SourceFile) \
    X(SourceRemove) \
    X(UploadLocation) \
    X(UploadRule) \
    X(UploadRuleValue) \
    X(UploadUser) \
    X(UploadPassword) \
    X(UploadCredFile) \
    X(UploadCredFileKey) \
    X(UploadProxy) \
    X(UploadRetries) \
    X(UserName) \
    X(UploadType) \
    X(TempLogFiles) \
    X(MaxUploadDelay)
