// The tracker's message codes (set 0x0BD) with their default texts: a
// record of style, severity letter and text separated by the byte 0x01.
#pragma once

#include "common/error/api/ErrorTypes.h"

#define TRK_MSG(name, code, sev, text) \
    constexpr ErrorT c_msg##name = code; \
    constexpr const char c_txt##name[] = "\001\001" sev "\001" text;

// Life of the tracker.
TRK_MSG(ProgramPath, 0xE0BD0002, "i", "Program path is '%1$s'")
TRK_MSG(ProgramVersion, 0xE0BD0003, "i", "Program version is '%1$s %2$s'")
TRK_MSG(ProgramBuild, 0xE0BD0006, "i", "Program build number is '%1$s'")
TRK_MSG(TerminatedByUser, 0xE0BD0007, "e", "WARNING: Inventory tracking terminated by user")
TRK_MSG(ProgramUser, 0xE0BD0008, "i", "Program user is '%1$s'")
TRK_MSG(TrackingStarted, 0xE0BD000A, "i", "Inventory tracking started")
TRK_MSG(TrackingFinished, 0xE0BD000B, "i", "Inventory tracking finished")
TRK_MSG(InventoryAge, 0xE0BD0018, "i", "Existing inventory file \"%1$S\" is %2$ld hour(s) old")
TRK_MSG(NoNewInventory, 0xE0BD0019, "i", "A new inventory will not be performed")
TRK_MSG(Cancelled, 0xE0BD0118, "w", "Inventory tracking was cancelled.")
TRK_MSG(Initialising, 0xE0BD00F1, "i", "Initialising")
TRK_MSG(Uploading, 0xE0BD00F9, "i", "Uploading inventory")

// Output.
TRK_MSG(GenerateStarted, 0xE0BD000D, "i", "Started generating inventory '%S'")
TRK_MSG(GenerateFinished, 0xE0BD000E, "i", "Finished generating inventory")
TRK_MSG(CompressStarted, 0xE0BD000F, "i", "Started compressing inventory")
TRK_MSG(CompressFinished, 0xE0BD0010, "i", "Finished compressing inventory")
TRK_MSG(UploadStarted, 0xE0BD0011, "i", "Started uploading inventory")
TRK_MSG(UploadFinished, 0xE0BD0012, "i", "Finished uploading inventory")
TRK_MSG(RawInventory, 0xE0BD0032, "e", "ERROR: Could not create raw inventory")
TRK_MSG(UploadFailedLog, 0xE0BD0064, "e", "Unable to upload inventory file(s)")
TRK_MSG(FullInventory, 0xE0BD0065, "i", "Generating a full inventory")
TRK_MSG(DeltaInventory, 0xE0BD0066, "i", "Generating an inventory delta (generation %1$s of %2$s)")
TRK_MSG(DeltaFallback, 0xE0BD0067, "i",
        "Could not generate inventory delta - reverting to full inventory")
TRK_MSG(CompressFailed, 0xE0BD0106, "e", "Brevant could not compress the inventory.")
TRK_MSG(UploadFailed, 0xE0BD0107, "e", "Brevant could not upload the inventory.")
TRK_MSG(Generating, 0xE0BD00F7, "i", "Generating inventory '%1$s'")
TRK_MSG(Compressing, 0xE0BD00F8, "i", "Compressing inventory '%1$s' to '%2$s'")
TRK_MSG(NoSealKey, 0xE0BD0033, "w",
        "WARNING: TamperShield is set but TamperShieldKey is empty: the inventory is not sealed")
TRK_MSG(SealFailed, 0xE0BD0034, "w", "WARNING: Could not append the tamper seal to '%1$s'")
TRK_MSG(NoInventoryDirectory, 0xE0BD0035, "e", "ERROR: No inventory directory is configured")

// The upload library.
TRK_MSG(LoadLibrary, 0xE06B035C, "e", "Failed to load library %1$s: %2$s")
TRK_MSG(LookupFunction, 0xE06B035D, "e", "Failed to lookup function %1$s: %2$s")

// The curl upload.
TRK_MSG(CurlCredLoad, 0xE0BD002A, "i", "Load upload credentials file '%s'")
TRK_MSG(CurlCredEmpty, 0xE0BD002B, "i",
        "ERROR: Failed to load credentials from the uploader credentials file as it is empty")
TRK_MSG(CurlCredOpen, 0xE0BD002C, "i", "ERROR: Failed to open upload credentials file '%s'")
TRK_MSG(CurlCredTry, 0xE0BD002D, "i",
        "Try username/password %u of %u from the upload credentials file")
TRK_MSG(CurlFailed, 0xE0BD002F, "i", "ERROR: Upload by curl failed with exit status %i: %s")
TRK_MSG(CurlUploading, 0xE0BD0030, "i", "Uploading by curl...")
TRK_MSG(CurlOutput, 0xE0BD0031, "i", "curl output:\n%s")

// The Unix tracker.
TRK_MSG(HardwareStarted, 0xE0BD003C, "i", "Started tracking hardware")
TRK_MSG(HardwareFinished, 0xE0BD003D, "i", "Finished tracking hardware")
TRK_MSG(SearchHardware, 0xE0BD00F2, "i", "Searching for hardware")
TRK_MSG(SearchNative, 0xE0BD00FE, "i", "Searching the native package database")
TRK_MSG(SearchBrevant, 0xE0BD00FA, "i", "Searching for Brevant packages")
TRK_MSG(SearchSoftware, 0xE0BD00F5, "i", "Searching for software")

// The providers.
TRK_MSG(PackagesStarted, 0xE0BD0050, "i", "Started tracking packages")
TRK_MSG(PackagesFinished, 0xE0BD0051, "i", "Finished tracking packages")
TRK_MSG(BrevantStarted, 0xE0BD0053, "i", "Started tracking Brevant packages")
TRK_MSG(UnknownError, 0xE0BD0104, "e", "Unknown error.")

#undef TRK_MSG
