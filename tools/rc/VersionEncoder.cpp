#include "ByteWriter.h"
#include "Encoders.h"

namespace rc {
namespace {

// Every node of the version tree is: length, value length, type (0 binary,
// 1 text), a terminated key, padding to 4, the value, padding to 4, and the
// children. The length covers the node and its children.
class Node {
 public:
  Node(ByteWriter& out, std::u16string_view key, std::uint16_t valueLength, std::uint16_t type)
      : out_(out), start_(out.Size()) {
    out_.Align(4);
    start_ = out_.Size();
    out_.U16(0);
    out_.U16(valueLength);
    out_.U16(type);
    out_.WideZ(key);
    out_.Align(4);
  }
  ~Node() { out_.PatchU16(start_, static_cast<std::uint16_t>(out_.Size() - start_)); }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

 private:
  ByteWriter& out_;
  std::size_t start_;
};

std::u16string Hex4(std::uint16_t v) {
  const char16_t* digits = u"0123456789ABCDEF";
  std::u16string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(v >> shift) & 0xF];
  return text;
}

}  // namespace

std::vector<std::uint8_t> EncodeVersion(const VersionDefinition& version) {
  ByteWriter out;
  {
    Node root(out, u"VS_VERSION_INFO", 52, 0);
    out.U32(0xFEEF04BD);  // signature
    out.U32(0x00010000);  // structure version
    out.U32(static_cast<std::uint32_t>(version.fileVersion[0]) << 16 | version.fileVersion[1]);
    out.U32(static_cast<std::uint32_t>(version.fileVersion[2]) << 16 | version.fileVersion[3]);
    out.U32(static_cast<std::uint32_t>(version.productVersion[0]) << 16 | version.productVersion[1]);
    out.U32(static_cast<std::uint32_t>(version.productVersion[2]) << 16 | version.productVersion[3]);
    out.U32(0x3F);        // flags mask
    out.U32(0);           // flags
    out.U32(0x00000004);  // 32-bit Windows-family OS
    out.U32(version.fileType);
    out.U32(0);  // subtype
    out.U32(0);  // date, high
    out.U32(0);  // date, low
    {
      Node stringInfo(out, u"StringFileInfo", 0, 1);
      Node table(out, Hex4(version.language) + Hex4(version.codePage), 0, 1);
      for (const auto& [key, value] : version.values) {
        Node entry(out, key, static_cast<std::uint16_t>(value.size() + 1), 1);
        out.WideZ(value);
      }
    }
    {
      Node varInfo(out, u"VarFileInfo", 0, 1);
      Node translation(out, u"Translation", 4, 0);
      out.U16(version.language);
      out.U16(version.codePage);
    }
  }
  return out.Take();
}

}  // namespace rc
