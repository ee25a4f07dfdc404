#pragma once

#include <cstddef>
#include <cstdint>

// One entry per place where outside bytes enter the program. The libFuzzer
// targets call them, and so does the regression test, which replays the seed
// corpus and every input a fuzzer ever found, without clang's fuzzer.
//
// Each entry checks what must hold for any input and aborts with a message
// when it does not, so that a broken property counts as a crash. Each entry
// has a file of its own, Fuzz<Entry>.cpp.
namespace FuzzEntries {

// Block, versions and write replies as the device operations receive them,
// through an in-memory channel that the input scripts reply by reply.
int DeviceOps(const uint8_t* data, size_t size);
// DecodeFrame, CheckFrame and the request builders directly.
int FrameCodec(const uint8_t* data, size_t size);
// The catalog file's parse, on bytes and through a file.
int Catalog(const uint8_t* data, size_t size);
// A template file through the template load, an image file through its read
// and dravo-cli show's report.
int ImageFiles(const uint8_t* data, size_t size);
// Numbers of the edit fields and of dravo-cli set, and the checks on them.
int Numbers(const uint8_t* data, size_t size);
// The write road against a converter that the input scripts: the identity
// read and its verdict, the write and its proof, compared with a model and
// with what the converter holds.
int SafeWrite(const uint8_t* data, size_t size);
// A text as a field of the provisioning report.
int CsvField(const uint8_t* data, size_t size);
// The names of the kept copies, made and read, and the unit's name.
int BackupNames(const uint8_t* data, size_t size);
// dravo-cli's command line, run in-process in a private folder.
int CliArgs(const uint8_t* data, size_t size);

struct Target
{
    const char* name; // also the folder of its corpus: fuzz/corpus/<name>
    int (*entry)(const uint8_t*, size_t);
};

inline constexpr Target kTargets[] = {
    {"device_ops", DeviceOps},   {"frame_codec", FrameCodec},   {"catalog", Catalog},
    {"image_files", ImageFiles}, {"numbers", Numbers},          {"safe_write", SafeWrite},
    {"csv_field", CsvField},     {"backup_names", BackupNames}, {"cli_args", CliArgs},
};

} // namespace FuzzEntries
