/*
 * Replaces a file by writing a temporary neighbour, keeping the old file as a backup and renaming
 * the new one into place. Each step goes through one runner that returns an errno value, so an
 * injected fault and a real failure take the same path to the error message. After a successful
 * replacement a listener is told, and a storage failure reported back waits here until it is
 * taken. The fault hook, listener and waiting message are function-local statics shared by the
 * whole process.
 */
#include "platform/data/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sb {

namespace {

WriteFault& fault() {
    static WriteFault f;
    return f;
}

const char* stepName(WriteStep s) {
    switch (s) {
        case WriteStep::Create:
            return "creating the temporary file";
        case WriteStep::Write:
            return "writing";
        case WriteStep::Flush:
            return "flushing to the disk";
        case WriteStep::Close:
            return "closing";
        case WriteStep::Backup:
            return "keeping the previous copy";
        case WriteStep::Rename:
            return "replacing the file";
    }
    return "?";
}

// Runs one step: the injected fault if any, else the call; errno on failure, else 0.
template <class F>
int run(WriteStep step, F&& call) {
    if (fault())
        if (int e = fault()(step)) return e;
    // A failed call that left errno at 0 is reported as EIO, because 0 would read as success to
    // the caller.
    return call() ? 0 : (errno ? errno : EIO);
}

// A copy of the file's bytes, on the disk before it returns: the backup where the file
// system has no second names for a file (the browser's). errno set on failure.
bool copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Reads the errno left by the failed link call, so nothing may run between the two. Only
    // errors that suggest links are unavailable here lead to a copy; others, such as a full disk,
    // are passed on.
    if (errno != EMLINK && errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return false;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A write may take fewer bytes than asked, so the rest is offered again from where it
        // stopped. A write of 0 bytes counts as a failure, which keeps this loop from spinning.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
    }
    if (ok && ::fsync(out) != 0) ok = false;
    // Saved before the closes below, which could overwrite the reason for the failure. An error
    // from closing the output replaces it only when all went well until then.
    int e = errno;
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    ::close(in);
    if (!ok) errno = e ? e : EIO;
    return ok;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

std::function<void()>& keptListener() {
    static std::function<void()> f;
    return f;
}

std::string& keptFailure() {
    static std::string why;
    return why;
}

}  // namespace

void setKeptFilesListener(std::function<void()> listener) {
    keptListener() = std::move(listener);
}

void keptFilesChanged() {
    if (keptListener()) keptListener()();
}

void keptFilesNotStored(std::string why) {
    // An empty string means that no failure is waiting, so a failure without a reason needs some
    // text to be noticed.
    keptFailure() = why.empty() ? "unknown error" : std::move(why);
}

bool takeKeptFilesFailure(std::string& why) {
    if (keptFailure().empty()) return false;
    why = std::move(keptFailure());
    // A moved-from string has unspecified contents; clearing it makes sure that the message is
    // taken only once.
    keptFailure().clear();
    return true;
}

void setWriteFault(WriteFault f) {
    fault() = std::move(f);
}

std::filesystem::path backupOf(const std::filesystem::path& file) {
    return withSuffix(file, ".bak");
}

bool replaceFile(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    const std::filesystem::path tmp = withSuffix(file, ".tmp");
    auto failed = [&](WriteStep step, int e) {
        error = "cannot save " + file.string() + ": " + stepName(step) + ": " + std::strerror(e);
        return false;
    };
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // A folder that cannot be made is reported under the create step, as no temporary file
        // exists yet to clean up.
        if (ec) return failed(WriteStep::Create, ec.value());
    }
    int fd = -1;
    if (int e = run(WriteStep::Create, [&] {
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0;
        }))
        return failed(WriteStep::Create, e);
    // Past this point a failure also takes the temporary file away.
    auto abandon = [&](WriteStep step, int e) {
        // The descriptor is -1 once closing has been attempted, so a failure from then on does not
        // close it a second time.
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return failed(step, e);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = 0;
        int e = run(WriteStep::Write, [&] {
            n = ::write(fd, bytes.data() + done, bytes.size() - done);
            // An interrupted write passes as success with n at -1, so done stays put and the loop
            // tries again. A short write moves on: if 4096 of 10000 bytes were taken, the next
            // call offers the remaining 5904.
            return n >= 0 || errno == EINTR;
        });
        if (e) return abandon(WriteStep::Write, e);
        if (n > 0) done += static_cast<size_t>(n);
    }
    // Must come before the rename: otherwise a power cut could leave the file's name pointing at
    // contents that never reached the disk.
    if (int e = run(WriteStep::Flush, [&] { return ::fsync(fd) == 0; }))
        return abandon(WriteStep::Flush, e);
    int closing = fd;
    fd = -1;
    if (int e = run(WriteStep::Close, [&] { return ::close(closing) == 0; }))
        return abandon(WriteStep::Close, e);
    // The file being replaced becomes the backup by a second name for it, so that at every
    // moment either the old or the new file stands under the file's own name.
    std::error_code ec;
    // On a first save there is nothing to keep, so the backup step is skipped.
    if (std::filesystem::is_regular_file(file, ec)) {
        // The new backup is prepared under its own temporary name and then renamed, so the earlier
        // one stays whole until that moment. A leftover of that name is removed first, since link
        // refuses an existing target.
        const std::filesystem::path bak = backupOf(file), bakTmp = withSuffix(file, ".bak.tmp");
        ::unlink(bakTmp.c_str());
        if (int e = run(WriteStep::Backup, [&] {
                return (::link(file.c_str(), bakTmp.c_str()) == 0 || copyWhole(file, bakTmp)) &&
                       ::rename(bakTmp.c_str(), bak.c_str()) == 0;
            })) {
            ::unlink(bakTmp.c_str());
            return abandon(WriteStep::Backup, e);
        }
    }
    if (int e = run(WriteStep::Rename, [&] { return ::rename(tmp.c_str(), file.c_str()) == 0; }))
        return abandon(WriteStep::Rename, e);
    // The rename is only lasting once the folder's entry is on the disk too.
    int dir = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".",
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    keptFilesChanged();
    return true;
}

}  // namespace sb
