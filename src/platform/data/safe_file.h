#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace sb {

// The steps of replacing a file so that it is never lost or half-written: the new bytes go
// to "<file>.tmp" in the same folder (created, written, flushed to the disk, closed), the
// file they replace becomes "<file>.bak", and the temporary one is renamed over the file.
// A failure at any step leaves the file as it was.
enum class WriteStep { Create, Write, Flush, Close, Backup, Rename };

// Tests make a step fail: the hook returns an errno value for the step, or 0 to let it run.
using WriteFault = std::function<int(WriteStep)>;
void setWriteFault(WriteFault fault);

// False with "cannot save <file>: <step>: <reason>" when the file could not be replaced.
bool replaceFile(const std::filesystem::path& file, const std::string& bytes, std::string& error);

// Told after every change to the files the game keeps (a replace, a file set aside), so
// that a platform holding its files in memory (the browser) can store them for good.
void setKeptFilesListener(std::function<void()> listener);
void keptFilesChanged();
// Such a platform tells when it could not store them (the browser's storage full or gone);
// the last such message waits, taken once, for the save panel to show.
void keptFilesNotStored(std::string why);
bool takeKeptFilesFailure(std::string& why);

// Where the copy of the file it replaced is kept.
std::filesystem::path backupOf(const std::filesystem::path& file);

}  // namespace sb
