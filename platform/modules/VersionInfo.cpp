/*
 * Parses a version resource. ParseVersionInfo checks the root node and its 13-word fixed block,
 * copies out the versions and file type, then visits the root's children. ReadStrings walks
 * StringFileInfo recursively and turns every text leaf into a key/value pair. After each node the
 * reader seeks to that node's end, so unread values and padding never shift the next node.
 */
#include "modules/VersionInfo.h"

#include "modules/ByteReader.h"

namespace platform {
namespace {

// Bounds the nesting of StringFileInfo so that a deeply nested block cannot recurse without limit.
constexpr int kMaxBlockDepth = 8;

struct Node {
  std::size_t end = 0;  // where the node and its children end
  WORD valueLength = 0;
  WORD type = 0;
  std::u16string key;
};

bool ReadNode(ByteReader& reader, std::size_t limit, Node& node) {
  if (!reader.Align(4)) return false;
  const std::size_t start = reader.Position();
  WORD length = 0;
  if (!reader.U16(length) || !reader.U16(node.valueLength) || !reader.U16(node.type)) return false;
  node.end = start + length;
  // A length below 6 cannot hold the three header words. The node's end must stay within its
  // parent, and the key must end inside the node.
  if (length < 6 || node.end > limit || !reader.WideZ(node.key) || reader.Position() > node.end) return false;
  return reader.Align(4);
}

bool ReadStrings(ByteReader& reader, std::size_t limit, int depth, VersionInfo& info) {
  if (depth > kMaxBlockDepth) return false;
  while (true) {
    // When the reader cannot align, it is moved to the limit, which ends the walk as complete.
    if (!reader.Align(4)) reader.Seek(limit);
    if (reader.Position() >= limit) return true;
    Node node;
    if (!ReadNode(reader, limit, node)) return false;
    // Text leaves that have a value become pairs. Any other node, such as a string table, is
    // descended into with its own end as the limit.
    if (node.type == 1 && node.valueLength > 0) {
      std::u16string value;
      if (!reader.Wide(node.valueLength, value) || reader.Position() > node.end) return false;
      while (!value.empty() && value.back() == u'\0') value.pop_back();
      info.values.emplace_back(std::move(node.key), std::move(value));
    } else if (!ReadStrings(reader, node.end, depth + 1, info)) {
      return false;
    }
    if (!reader.Seek(node.end)) return false;
  }
}

}  // namespace

Result<VersionInfo> ParseVersionInfo(std::span<const BYTE> bytes) {
  const auto broken = [] { return MakeError(ERROR_INVALID_DATA, "version information is malformed"); };
  ByteReader reader(bytes);
  Node root;
  if (!ReadNode(reader, bytes.size(), root) || root.key != u"VS_VERSION_INFO" || root.valueLength != 52)
    return broken();
  DWORD fixed[13] = {};
  for (DWORD& field : fixed) {
    if (!reader.U32(field)) return broken();
  }
  if (fixed[0] != 0xFEEF04BD || reader.Position() > root.end) return broken();
  VersionInfo info;
  // Each version is two words split high then low. For example, fixed[2] = 0x00010002 and fixed[3]
  // = 0x00030004 give 1.2.3.4.
  info.fileVersion = {HIWORD(fixed[2]), LOWORD(fixed[2]), HIWORD(fixed[3]), LOWORD(fixed[3])};
  info.productVersion = {HIWORD(fixed[4]), LOWORD(fixed[4]), HIWORD(fixed[5]), LOWORD(fixed[5])};
  info.fileType = fixed[9];
  while (reader.Align(4) && reader.Position() < root.end) {
    Node child;
    if (!ReadNode(reader, root.end, child)) return broken();
    // Children other than StringFileInfo, such as VarFileInfo, are skipped by the seek to their
    // end.
    if (child.key == u"StringFileInfo" && !ReadStrings(reader, child.end, 0, info)) return broken();
    if (!reader.Seek(child.end)) return broken();
  }
  return info;
}

}  // namespace platform
