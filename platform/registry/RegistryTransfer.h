#pragma once
// Moving keys between the database and the text format: a tree read out
// whole from one snapshot, and a document written in one transaction, so an
// import either happens completely or not at all.

#include <span>
#include <string_view>

#include "registry/RegistrySession.h"
#include "registry/RegistryText.h"

namespace platform {

// The key at parts below root and every key below it, each with its values,
// parents before children and siblings in creation order.
Result<RegistryDocument> ReadRegistryTree(RegistrySession& session, KeyId root,
                                          std::span<const std::u16string_view> parts);

// What an import wrote: the keys it named and the values it set.
struct ImportCounts {
  std::size_t keys = 0;
  std::size_t values = 0;
};

// Creates every key of the document and sets its values, overwriting values
// of the same name. Values and keys not in the document are kept.
Result<ImportCounts> WriteRegistryDocument(RegistrySession& session, const RegistryDocument& document);

}  // namespace platform
