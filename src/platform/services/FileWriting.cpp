/*
 * Puts text on disk either whole, through a temporary file renamed over the target, or piece by
 * piece through a descriptor that stays open. The whole-file write, the removal of leftovers and
 * the advance check all resolve symbolic links first, so they agree on the real target and its
 * folder. Both ways of writing share one loop that reports through errno, which callers turn into
 * text before cleaning up.
 */
#include "platform/services/FileWriting.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rt {

namespace {

namespace fs = std::filesystem;

/// Writes all of `text` to `fd`; false on any error (errno tells which).
bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write of zero bytes sets no errno and would loop forever, so it is reported as a full
        // disk.
        if (n == 0) return errno = ENOSPC, false;
        // A write may take only part: of 10 bytes with 4 taken, the next round sends the last 6.
        p += n, left -= size_t(n);
    }
    return true;
}

std::string Reason(int err) {
    return std::strerror(err);
}

/// The file a path finally names: symbolic links followed (a dangling link names its missing target).
bool FollowLinks(fs::path path, fs::path& out, std::string& error) {
    // The limit ends a cycle of links, which would otherwise be followed forever; it fails as
    // ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A failed lstat also ends the walk successfully, so a missing file passes through and the
        // caller's own stat finds the reason.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = path;
            return true;
        }
        std::error_code ec;
        fs::path link = fs::read_symlink(path, ec);
        if (ec) return error = ec.message(), false;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return error = Reason(ELOOP), false;
}

fs::path FolderOf(const fs::path& file) {
    // A bare file name has an empty parent, which could not be opened or listed as a folder.
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

/// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is zero for a moment and then put back. A
    // mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteInPlace(const fs::path& file, std::string_view text, std::string& error) {
    // Non-blocking open: a pipe without a reader fails at once instead of hanging the game.
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error = Reason(errno), false;
    int flags = ::fcntl(fd, F_GETFL);
    // Blocking again once open, so a full pipe makes the write wait instead of failing with
    // EAGAIN.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bool ok = WriteAll(fd, text);
    if (!ok) error = Reason(errno);
    // A failed close counts as a failed write, but does not replace an earlier reason.
    if (::close(fd) != 0 && ok) ok = false, error = Reason(errno);
    return ok;
}

bool ReplaceAtomically(const fs::path& file, std::string_view text, const struct stat* old,
                       std::string& error) {
    fs::path folder = FolderOf(file);
    // A unique name in the same folder: rename is only atomic within one file system.
    std::string tmpl = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp overwrites the six X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return error = Reason(errno), false;
    // The replacement keeps the old file's permissions; a new file gets the usual ones, not mkstemp's 0600.
    (void)::fchmod(fd, old ? (old->st_mode & 07777) : NewFileMode());
    // Synced before the rename, or a power loss could leave the final name on a file whose data
    // never arrived.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) error = Reason(errno);
    if (::close(fd) != 0 && ok) ok = false, error = Reason(errno);
    if (ok && ::rename(name.data(), file.c_str()) != 0) ok = false, error = Reason(errno);
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a failure to sync the folder is not reported.
    if (dir >= 0) ::fsync(dir), ::close(dir);
    return true;
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    // For settings.json the prefix ".settings.json." has 15 characters, so only names of exactly
    // 21 go on to the check of the last six.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

} // namespace

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error, bool makeFolders) {
    fs::path file;
    if (!FollowLinks(path, file, error)) return false;
    if (makeFolders && !file.parent_path().empty()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) return error = ec.message(), false;
    }
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return error = "it is a folder", false;
        if (!S_ISREG(st.st_mode)) return WriteInPlace(file, text, error);
        return ReplaceAtomically(file, text, &st, error);
    }
    // This errno is still that of the failed stat; only a missing file may go on to be created.
    if (errno != ENOENT) return error = Reason(errno), false;
    return ReplaceAtomically(file, text, nullptr, error);
}

int RemoveStaleTemporaries(const std::string& path) {
    fs::path file;
    std::string error;
    if (!FollowLinks(path, file, error)) return 0;
    const std::string prefix = "." + file.filename().string() + ".";
    int removed = 0;
    std::error_code ec;
    // A folder that is missing or cannot be listed sets ec, which ends the loop with what was
    // removed so far.
    for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryName(it->path().filename().string(), prefix)) continue;
        std::error_code typeEc;
        // is_regular_file looks through links, so links need their own test to be left alone.
        if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        if (fs::remove(it->path(), typeEc)) ++removed;
    }
    return removed;
}

StreamedFile::~StreamedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool StreamedFile::Open(const std::string& path, std::string& error) {
    // Opening again drops the earlier file without reporting its close error; call Close first to
    // learn of one.
    if (fd_ >= 0) ::close(fd_);
    // Non-blocking open, as for WriteInPlace; the writes themselves block.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) return error = Reason(errno), false;
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool StreamedFile::Write(std::string_view text, std::string& error) {
    if (fd_ < 0) return error = Reason(EBADF), false;
    if (!WriteAll(fd_, text)) return error = Reason(errno), false;
    return true;
}

bool StreamedFile::Close(std::string& error) {
    if (fd_ < 0) return true;
    int fd = fd_;
    // Cleared before closing, so even after a failed close the destructor does not close the same
    // number again.
    fd_ = -1;
    if (::close(fd) != 0) return error = Reason(errno), false;
    return true;
}

bool CanWriteFile(const std::string& path, std::string& error) {
    fs::path file;
    if (!FollowLinks(path, file, error)) return false;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return error = "it is a folder", false;
        // Written in place when it is not a regular file; replaced through its folder when it is.
        if (!S_ISREG(st.st_mode)) {
            if (::access(file.c_str(), W_OK) != 0) return error = Reason(errno), false;
            return true;
        }
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return error = Reason(errno), false;
    }
    fs::path folder = FolderOf(file);
    if (::stat(folder.c_str(), &st) != 0) return error = "folder " + folder.string() + " not found", false;
    if (!S_ISDIR(st.st_mode)) return error = folder.string() + " is not a folder", false;
    if (::access(folder.c_str(), W_OK) != 0)
        return error = "folder " + folder.string() + ": " + Reason(errno), false;
    return true;
}

} // namespace rt
