/*
 * Reads whole host files into a string and writes them through a temporary file beside the target,
 * which is flushed, closed and renamed over it. ReplaceHostFile does the writing. WriteOutputFile
 * first uses lstat to see what is at the path, refuses anything but a regular file or nothing,
 * then hands over to ReplaceHostFile. Each failure comes back as a platform Error with a code and
 * a sentence, and a failed write unlinks its temporary file.
 */
#include "base/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace platform {

Result<std::string> ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file and one that cannot be opened for any other reason both give
  // ERROR_FILE_NOT_FOUND.
  if (!in) return MakeError(ERROR_FILE_NOT_FOUND, "cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return MakeError(ERROR_READ_FAULT, "cannot read " + path.string());
  return text.str();
}

Result<void> ReplaceHostFile(const std::filesystem::path& path, std::string_view content, unsigned mode) {
  std::random_device random;
  // The temporary name starts with a dot and carries a random number, e.g. .out.txt.tmp12345 for
  // out.txt. It sits in the target's folder so the rename stays on one filesystem.
  const std::filesystem::path temp =
      path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(random()));
  // With O_CREAT, O_EXCL makes open fail rather than reuse any name already there, a link
  // included; mode applies only to the new file and is narrowed by the umask.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return MakeError(ERROR_CANTWRITE, "cannot create " + temp.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < content.size()) {
    // write may take fewer bytes than asked, so the loop resumes from done until every byte is
    // out; a write cut short by a signal is retried.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close and unlink can change it.
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return MakeError(ERROR_WRITE_FAULT, "cannot write " + temp.string() + ": " + std::strerror(saved));
    }
    done += static_cast<std::size_t>(n);
  }
  // fsync puts the bytes on disk before the rename makes them visible under the target's name.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return MakeError(ERROR_WRITE_FAULT, "cannot write " + temp.string());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    return MakeError(ERROR_CANTWRITE, "cannot replace " + path.string() + ": " + std::strerror(saved));
  }
  return {};
}

Result<void> WriteOutputFile(const std::filesystem::path& path, std::string_view content, unsigned mode) {
  struct stat info {};
  // lstat reports a link itself rather than what it points to, so a link at path is refused
  // instead of followed.
  if (::lstat(path.c_str(), &info) == 0) {
    const char* kind = nullptr;
    if (S_ISLNK(info.st_mode)) {
      kind = "a symbolic link";
    } else if (S_ISDIR(info.st_mode)) {
      kind = "a folder";
    } else if (S_ISFIFO(info.st_mode)) {
      kind = "a FIFO";
    } else if (S_ISSOCK(info.st_mode)) {
      kind = "a socket";
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
      kind = "a device";
    } else if (!S_ISREG(info.st_mode)) {
      kind = "not a regular file";
    }
    if (kind != nullptr) {
      return MakeError(
          ERROR_ACCESS_DENIED,
          path.string() + " is " + kind + "; only a regular file or a new one is written, so it is left as it is");
    }
  } else if (errno != ENOENT) {
    // Only ENOENT, nothing there yet, lets the write go on; any other failure to look stops it.
    return MakeError(ERROR_CANTWRITE, "cannot look at " + path.string() + ": " + std::strerror(errno));
  }
  // The file is written aside and renamed, so a reader of an earlier output
  // never sees it half overwritten; a rename replaces the name, never what a
  // link there would point to.
  return ReplaceHostFile(path, content, mode);
}

}  // namespace platform
