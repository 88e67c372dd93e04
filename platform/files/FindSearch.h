#pragma once
// A search of one folder: the kernel object behind a FindFirstFile handle.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "base/KernelObject.h"
#include "base/Result.h"
#include "platform/Files.h"

namespace platform {

class FindSearch : public KernelObject {
 public:
  // Lists the entries of the folder that match the pattern in the last
  // component, as FindFirstFile documents. The listing is taken whole when
  // the search starts, sorted by name without case, so FindNextFile is not
  // disturbed by entries that come and go during it.
  static Result<std::shared_ptr<FindSearch>> Start(std::u16string_view pattern);

  // The storage cards, in the order they are named (\Storage Card,
  // \Storage Card2, ...), each as the root's listing shows it: a folder with
  // FILE_ATTRIBUTE_TEMPORARY. ERROR_NO_MORE_FILES when there is none.
  static Result<std::shared_ptr<FindSearch>> OverStorageCards();
  const char* Kind() const override { return "find search"; }

  // The next entry, or nothing after the last. Thread-safe.
  std::optional<WIN32_FIND_DATA> Next();

 private:
  explicit FindSearch(std::vector<WIN32_FIND_DATA> entries) : entries_(std::move(entries)) {}

  std::mutex lock_;
  std::vector<WIN32_FIND_DATA> entries_;
  std::size_t next_ = 0;
};

}  // namespace platform
