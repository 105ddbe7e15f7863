// The tracker's message codes (set 0x0BD) with their default records.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

#define TRK_TRACKER_MESSAGES(M) \
    /* Life of the tracker. */ \
    M(ProgramPath, 0xE0BD0002, "i", "Program path is '%1$s'") \
    M(ProgramPathUnknown, 0xE0BD008C, "w", \
      "WARNING: The current folder cannot be had: %1$s; the run uses only absolute folders") \
    M(ProgramVersion, 0xE0BD0003, "i", "Program version is '%1$s %2$s'") \
    M(ProgramBuild, 0xE0BD0006, "i", "Program build number is '%1$s'") \
    M(TerminatedByUser, 0xE0BD0007, "e", "WARNING: Inventory tracking terminated by user") \
    M(ProgramUser, 0xE0BD0008, "i", "Program user is '%1$s'") \
    M(TrackingStarted, 0xE0BD000A, "i", "Inventory tracking started") \
    M(TrackingFinished, 0xE0BD000B, "i", "Inventory tracking finished") \
    M(InventoryAge, 0xE0BD0018, "i", "Existing inventory file \"%1$S\" is %2$ld hour(s) old") \
    M(NoNewInventory, 0xE0BD0019, "i", "A new inventory will not be performed") \
    M(Cancelled, 0xE0BD0118, "w", "Inventory tracking was cancelled.") \
    M(Initialising, 0xE0BD00F1, "i", "Initialising") \
    M(Uploading, 0xE0BD00F9, "i", "Uploading inventory") \
    /* Output. */ \
    M(GenerateStarted, 0xE0BD000D, "i", "Started generating inventory '%S'") \
    M(GenerateFinished, 0xE0BD000E, "i", "Finished generating inventory") \
    M(CompressStarted, 0xE0BD000F, "i", "Started compressing inventory") \
    M(CompressFinished, 0xE0BD0010, "i", "Finished compressing inventory") \
    M(UploadStarted, 0xE0BD0011, "i", "Started uploading inventory") \
    M(UploadFinished, 0xE0BD0012, "i", "Finished uploading inventory") \
    M(RawInventory, 0xE0BD0032, "e", "ERROR: Could not create raw inventory") \
    M(UploadFailedLog, 0xE0BD0064, "e", "Unable to upload inventory file(s)") \
    M(FullInventory, 0xE0BD0065, "i", "Generating a full inventory") \
    M(DeltaInventory, 0xE0BD0066, "i", "Generating an inventory delta (generation %1$s of %2$s)") \
    M(DeltaFallback, 0xE0BD0067, "i", "Could not generate inventory delta - reverting to full inventory") \
    M(WaitingCopyFull, 0xE0BD0068, "w", "WARNING: '%1$s' has not been sent yet and this run's copy would replace it: a full inventory is made instead of a delta") \
    M(DeltaWouldWait, 0xE0BD00B0, "w", "WARNING: A delta made now would wait behind '%1$s', which has not reached the server: a full inventory is made instead") \
    M(FullInstead, 0xE0BD00B1, "w", "WARNING: This run's delta '%1$s' waits behind '%2$s', which did not reach the server: a full inventory is made and sent in its place") \
    M(NameOfEveryMachine, 0xE0BD00B3, "w", "WARNING: The copy's name '%1$s' is the same on every machine: Inventory holds no variable that tells machines apart ($(MachineId), $(MachineName), $(ComputerName)), so machines that send to one server folder replace each other's copies there") \
    M(CopyNotRecorded, 0xE0BD00B2, "e", "ERROR: The order of the waiting copies cannot be kept in '%1$s': %2$s; the copy does not take its name") \
    M(CompressFailed, 0xE0BD0106, "e", "Brevant could not compress the inventory.") \
    M(UploadFailed, 0xE0BD0107, "e", "Brevant could not upload the inventory.") \
    M(RefusedCopyStays, 0xE0BD0108, "e", "Brevant sent what the server took, but a copy cannot be sent: '%1$s'.") \
    M(ServerRefusedCopyLog, 0xE0BD007D, "e", "ERROR: The server refused '%1$s' for good (%2$s): it stays where it is, the copies after it were sent, and until it is sent or removed from the upload folder each run makes a full inventory") \
    M(RefusalMarkNotOwn, 0xE0BD00B4, "w", "WARNING: '%1$s' is not read as the mark of a copy a server refused: it is %2$s, not a file of this agent's; it is left where it is") \
    M(RefusedCopyStaysLog, 0xE0BD007C, "e", "ERROR: '%1$s' is a copy of this agent's that cannot be sent (it has a second name): it stays where it is, superseded by this run's full inventory, which was sent; until it is removed from the upload folder, each run makes a full inventory") \
    M(CopyNotSent, 0xE0BD0079, "e", "ERROR: The copy '%1$s' was not sent: the upload reported success without sending it, and it waits for the next upload") \
    M(Generating, 0xE0BD00F7, "i", "Generating inventory '%1$s'") \
    M(Compressing, 0xE0BD00F8, "i", "Compressing inventory '%1$s' to '%2$s'") \
    M(NoSealKey, 0xE0BD0033, "w", "WARNING: TamperShield is set but TamperShieldKey is empty: the inventory is not sealed") \
    M(SealFailed, 0xE0BD0034, "w", "WARNING: Could not append the tamper seal to '%1$s'") \
    M(NoInventoryDirectory, 0xE0BD0035, "e", "ERROR: No inventory directory is configured") \
    M(FailureCause, 0xE0BD0036, "i", "Cause: %1$s") \
    M(OutOfMemory, 0xE0BD00B8, "e", "ERROR: Out of memory while %1$s; the run ends with status 12, and the next run removes what this one left") \
    M(TempFolderUnusable, 0xE0BD0037, "e", "Temporary folder '%1$s' not usable: %2$s") \
    M(DeltaBaseUnread, 0xE0BD0038, "e", "Previous inventory '%1$s' not read: %2$s") \
    M(DeltaBaseRefused, 0xE0BD0078, "w", "WARNING: Previous inventory '%1$s' is not taken as the delta's base, a full inventory is made instead: it %2$s") \
    M(FolderRefused, 0xE0BD003E, "e", "Folder '%1$s' not used: %2$s") \
    M(NotWritten, 0xE0BD006A, "e", "ERROR: '%1$s' is not the file this run wrote there: something else was put at its name, and it is not used") \
    M(LeftTemporary, 0xE0BD0070, "i", "Removed '%1$s', left behind by a run that was killed") \
    M(KilledCommitDone, 0xE0BD0080, "i", "The run that was killed had given its copy its name '%1$s': its commit is finished now, and the kept inventory and the Generation (%2$s) advance") \
    M(KilledCommitStale, 0xE0BD008D, "w", "WARNING: The run that was killed had given its copy its name '%1$s', but its commit (Generation %2$s, advancing from %3$s) is older than what the settings file holds now (Generation %4$s): its kept inventory and Generation are not put in place, the copy is sent as it is, and this run makes a full inventory") \
    M(ResentCopyRemoved, 0xE0BD008F, "w", "WARNING: '%1$s' could not be sent again over what the server holds of it: it is removed, superseded by this run's full inventory, which was sent, and the server may keep it cut short") \
    M(KilledCommitDropped, 0xE0BD0081, "i", "The run that was killed had not given its copy its name '%1$s': the copy is removed, and the kept inventory and the Generation stay as they were") \
    M(RunRecordUnwritten, 0xE0BD0082, "e", "ERROR: The run record '%1$s' could not be written: %2$s") \
    M(RunRecordUnread, 0xE0BD0083, "w", "WARNING: The run record '%1$s' is not used: %2$s") \
    M(CopyNotNamed, 0xE0BD0084, "e", "ERROR: The copy '%1$s' could not be given its name '%2$s': %3$s") \
    M(KeptNotMoved, 0xE0BD0085, "e", "ERROR: The inventory '%1$s' could not take the kept inventory's place '%2$s': %3$s") \
    M(GenerationNotSaved, 0xE0BD0072, "e", "ERROR: The Generation was not saved in '%1$s': %2$s") \
    M(KeptNameHeld, 0xE0BD008E, "w", "WARNING: The inventory is not kept as '%1$s', the next delta's base: %2$s lies at that name, and the next run makes a full inventory") \
    M(RunRecordLeft, 0xE0BD0090, "w", "WARNING: The run record '%1$s' stays: the copy '%2$s' has its name, and the next run finishes what its name commits (the kept inventory, the Generation) before anything else") \
    M(RunRecordOfOther, 0xE0BD0088, "i", "The run record '%1$s' belongs to the configuration of '%2$s': it is left, with the files it names, to that configuration's next run") \
    M(RunRecordRefused, 0xE0BD0089, "w", "WARNING: The run record '%1$s' is not acted on: it names '%2$s', which is no file of a folder this run writes in; remove the record once what it names is dealt with") \
    /* The upload library. */ \
    M(LoadLibrary, 0xE06B035C, "e", "Failed to load library %1$s: %2$s") \
    M(LookupFunction, 0xE06B035D, "e", "Failed to lookup function %1$s: %2$s") \
    /* The curl upload. */ \
    M(CurlCredLoad, 0xE0BD002A, "i", "Load upload credentials file '%s'") \
    M(CurlCredEmpty, 0xE0BD002B, "i", "ERROR: Failed to load credentials from the uploader credentials file as it is empty") \
    M(CurlCredOpen, 0xE0BD002C, "i", "ERROR: Failed to open upload credentials file '%s'") \
    M(CurlCredTry, 0xE0BD002D, "i", "Try username/password %u of %u from the upload credentials file") \
    M(CurlFailed, 0xE0BD002F, "i", "ERROR: Upload by curl failed with exit status %i: %s") \
    M(CurlUploading, 0xE0BD0030, "i", "Uploading by curl...") \
    M(CurlOutput, 0xE0BD0031, "i", "curl output: %s") \
    /* The Unix tracker. */ \
    M(HardwareStarted, 0xE0BD003C, "i", "Started tracking hardware") \
    M(HardwareFinished, 0xE0BD003D, "i", "Finished tracking hardware") \
    M(SearchHardware, 0xE0BD00F2, "i", "Searching for hardware") \
    M(SearchNative, 0xE0BD00FE, "i", "Searching the native package database") \
    M(SearchBrevant, 0xE0BD00FA, "i", "Searching for Brevant packages") \
    M(SearchSoftware, 0xE0BD00F5, "i", "Searching for software") \
    /* The providers. */ \
    M(PackagesStarted, 0xE0BD0050, "i", "Started tracking packages") \
    M(PackagesFailed, 0xE0BD00B9, "e", "ERROR: The packages of the machine could not be listed: %1$s") \
    M(PackagesFinished, 0xE0BD0051, "i", "Finished tracking packages") \
    M(BrevantStarted, 0xE0BD0053, "i", "Started tracking Brevant packages") \
    M(UnknownError, 0xE0BD0104, "e", "Unknown error.")

TRK_TRACKER_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_trkTrackerMessages, TRK_TRACKER_MESSAGES)
