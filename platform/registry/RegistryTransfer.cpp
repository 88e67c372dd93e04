/*
 * ReadRegistryTree reads a key and everything below it inside one read snapshot, walking depth
 * first with its own stack. WriteRegistryDocument creates each key in document order inside one
 * write transaction, sets its values and counts both. Each returns at the first error without
 * committing, and commits only when the whole pass has succeeded.
 */
#include "registry/RegistryTransfer.h"

#include <utility>

namespace platform {

Result<RegistryDocument> ReadRegistryTree(RegistrySession& session, KeyId root,
                                          std::span<const std::u16string_view> parts) {
  // All reads happen inside this snapshot, which is committed only after the walk.
  auto snapshot = session.BeginRead();
  if (!snapshot) return snapshot.error();
  auto top = session.OpenKey(root, parts);
  if (!top) return top.error();

  struct Pending {
    KeyId id;
    std::vector<std::u16string> parts;
  };
  // Depth first with a stack of its own, so a deep tree cannot exhaust ours.
  std::vector<Pending> pending{{*top, std::vector<std::u16string>(parts.begin(), parts.end())}};
  RegistryDocument document;
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    auto values = session.Values(next.id);
    if (!values) return values.error();
    auto children = session.SubKeys(next.id);
    if (!children) return children.error();
    // The key is added before its children, so parents come first in the document.
    TextKey key{root, next.parts, {}};
    for (NamedValue& value : *values) {
      key.values.push_back(TextValue{std::move(value.name), value.type, std::move(value.data)});
    }
    document.keys.push_back(std::move(key));
    // Children are pushed in reverse, so the first child SubKeys returned is popped next and
    // sibling order is kept.
    for (auto child = children->rbegin(); child != children->rend(); ++child) {
      std::vector<std::u16string> childParts = next.parts;
      childParts.push_back(std::move(child->name));
      pending.push_back({child->id, std::move(childParts)});
    }
  }
  if (auto done = snapshot->Commit(); !done) return done.error();
  return document;
}

Result<ImportCounts> WriteRegistryDocument(RegistrySession& session, const RegistryDocument& document) {
  auto transaction = session.BeginWrite();
  if (!transaction) return transaction.error();
  ImportCounts counts;
  for (const TextKey& key : document.keys) {
    // CreateKey takes views, so they point into key.parts, which outlives each call.
    const std::vector<std::u16string_view> parts(key.parts.begin(), key.parts.end());
    auto created = session.CreateKey(key.root, parts, {});
    if (!created) return created.error();
    ++counts.keys;
    for (const TextValue& value : key.values) {
      // Values are set in document order, so for a name repeated under one key the later line
      // wins.
      if (auto set = session.SetValue(created->id, value.name, value.type, value.data); !set) return set.error();
      ++counts.values;
    }
  }
  if (auto committed = transaction->Commit(); !committed) return committed.error();
  return counts;
}

}  // namespace platform
