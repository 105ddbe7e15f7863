// The upload engine's log messages: codes and default texts.
#pragma once

#include "common/error/api/ErrorTypes.h"

namespace uplmsg {

#define UPL_MESSAGE(name, code) \
    constexpr ErrorT c_##name = code; \
    extern const char c_text##name[];

UPL_MESSAGE(Stars, 0xE0E80001)
UPL_MESSAGE(UploadStarted, 0xE0E8000A)
UPL_MESSAGE(UploadFinished, 0xE0E8000B)
UPL_MESSAGE(UploadDirectory, 0xE0E80014)
UPL_MESSAGE(WillUpload, 0xE0E80015)
UPL_MESSAGE(UploadingFile, 0xE0E80016)
UPL_MESSAGE(UploadUser, 0xE0E80017)
UPL_MESSAGE(UploadProxy, 0xE0E80018)
UPL_MESSAGE(FileRemoved, 0xE0E80019)
UPL_MESSAGE(UploadRule, 0xE0E8001A)
UPL_MESSAGE(Connecting, 0xE0E8001B)
UPL_MESSAGE(Successful, 0xE0E8001E)
UPL_MESSAGE(ProtocolUnsupported, 0xE0E8001F)
UPL_MESSAGE(ConnectionFailed, 0xE0E80020)
UPL_MESSAGE(RemoteDirectoryInvalid, 0xE0E80021)
UPL_MESSAGE(LocalPutFailed, 0xE0E80023)
UPL_MESSAGE(OptionNotSet, 0xE0E80025)
UPL_MESSAGE(ForcedTermination, 0xE0E80026)
UPL_MESSAGE(NoServers, 0xE0E80027)
UPL_MESSAGE(BadRule, 0xE0E80028)
UPL_MESSAGE(SourceMissing, 0xE0E80029)
UPL_MESSAGE(UploaderError, 0xE0E8002A)
UPL_MESSAGE(ErrorEntry, 0xE0E8002C)
UPL_MESSAGE(AllServersFailed, 0xE0E8002D)
UPL_MESSAGE(DistributionServer, 0xE0E80031)
UPL_MESSAGE(RandomDelay, 0xE0E80032)
UPL_MESSAGE(PasswordNotDecrypted, 0xE0E80033)
UPL_MESSAGE(CredFileOpen, 0xE0E80034)
UPL_MESSAGE(CredFileLoad, 0xE0E80037)
UPL_MESSAGE(CredPair, 0xE0E80039)
UPL_MESSAGE(CredFileEmpty, 0xE0E8003A)
UPL_MESSAGE(RenameRefused, 0xE0E80042)
UPL_MESSAGE(LogFileRefused, 0xE0E80043)

#undef UPL_MESSAGE

// Logs at the level letter ('G' or 'N'), sub-level 0.
void Log(int p_Level, ErrorT p_Code, const char* p_Text, ...);

}  // namespace uplmsg
