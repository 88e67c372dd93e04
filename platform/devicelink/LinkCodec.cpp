/*
 * Serialises Message variants to the frame layout and back. Writer and Reader are both visitors
 * passed to a message's Fields(), so one field list drives both directions. Writer appends
 * little-endian bytes to a vector. Reader consumes bytes from a span and latches its first
 * failure, after which every later field read does nothing. Encode writes a header with a zero
 * length, then the fields, then patches the length. Decode checks the header, builds the empty
 * alternative for the kind from a table of factories, fills it, and requires every byte to be
 * used.
 */
#include "devicelink/LinkCodec.h"

#include <array>
#include <cstring>
#include <string>
#include <type_traits>

namespace platform::link {
namespace {

// Length u32, kind u16, reserved u16 and serial u32: 4 + 2 + 2 + 4 bytes.
constexpr std::size_t kHeaderBytes = 12;

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  template <class T>
  requires std::is_integral_v<T>
  void operator()(const T& value) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type keeps the shifts well defined for negative values; for
    // example, int16_t -2 becomes 0xFFFE and is written FE FF.
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // For example, the text "ab" takes 4 bytes of count plus 2 units of 2 bytes each.
  void operator()(const Text& text) {
    (*this)(static_cast<std::uint32_t>(text.size()));
    for (char16_t unit : text) (*this)(static_cast<std::uint16_t>(unit));
  }
  // LongText has Text's wire form; only the decoding limit differs.
  void operator()(const LongText& text) { (*this)(text.value); }
  void operator()(const IdList& list) {
    (*this)(static_cast<std::uint32_t>(list.size()));
    for (std::uint32_t item : list) (*this)(item);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <class T>
  requires std::is_integral_v<T>
  void operator()(T& value) {
    using U = std::make_unsigned_t<T>;
    // On a latched failure or too few bytes, value keeps what it had.
    if (!Need(sizeof(T))) return;
    U bits = 0;
    // Least significant byte first. The outer cast brings the int that small types promote to back
    // to U.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(bytes_[at_ + i]) << (8 * i));
    at_ += sizeof(T);
    value = static_cast<T>(bits);
  }
  void operator()(Text& text) { ReadText(text, kMaxTextUnits); }
  void operator()(LongText& text) { ReadText(text.value, kMaxLongTextUnits); }
  void ReadText(Text& text, std::size_t limit) {
    std::uint32_t count = 0;
    (*this)(count);
    // Stops here when the count itself was cut off.
    if (failed_) return;
    // The limit is checked before Need, so an oversized count is reported as too long rather than
    // as a short frame.
    if (count > limit) return Fail("a text of " + std::to_string(count) + " units is too long");
    // Checking the remaining bytes before the resize means a forged count cannot allocate more
    // than the frame could hold. Widening to size_t keeps count * 2 from wrapping.
    if (!Need(std::size_t{count} * 2)) return;
    text.resize(count);
    for (char16_t& unit : text) {
      std::uint16_t value = 0;
      (*this)(value);
      unit = static_cast<char16_t>(value);
    }
  }
  void operator()(IdList& list) {
    std::uint32_t count = 0;
    (*this)(count);
    if (failed_) return;
    if (count > kMaxListItems) return Fail("a list of " + std::to_string(count) + " items is too long");
    // The same guard as for texts, at 4 bytes per item.
    if (!Need(std::size_t{count} * 4)) return;
    list.resize(count);
    for (std::uint32_t& item : list) (*this)(item);
  }

  bool Failed() const { return failed_; }
  const std::string& Why() const { return why_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool Need(std::size_t count) {
    if (failed_) return false;
    // Compared as the bytes remaining; this never underflows, because at_ only advances by amounts
    // Need has allowed.
    if (bytes_.size() - at_ < count) {
      Fail("the frame ends inside a field");
      return false;
    }
    return true;
  }
  void Fail(std::string why) {
    // Only the first reason is kept, since it is the one nearest the fault.
    if (failed_) return;
    failed_ = true;
    why_ = std::move(why);
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
  std::string why_;
};

// Includes the monostate at index 0, which is why wire kinds start at 1.
constexpr std::size_t kKinds = std::variant_size_v<Message>;

template <std::size_t... I>
constexpr auto MakeFactories(std::index_sequence<I...>) {
  // One factory per alternative, indexed by kind, because a variant cannot be constructed at a
  // runtime index directly. The unary plus turns each captureless lambda into a plain function
  // pointer.
  return std::array<Message (*)(), sizeof...(I)>{+[]() -> Message { return Message(std::in_place_index<I>); }...};
}
constexpr auto kFactories = MakeFactories(std::make_index_sequence<kKinds>());

#define VOLTORA_LINK_NAME(name) #name,
// Index 0 names the monostate. The assertion below catches a count mismatch with the variant, not
// an order mismatch.
constexpr const char* kNames[] = {"(none)", VOLTORA_LINK_MESSAGES(VOLTORA_LINK_NAME)};
#undef VOLTORA_LINK_NAME
static_assert(std::size(kNames) == kKinds);

Error Malformed(const std::string& why) { return MakeError(ERROR_INVALID_DATA, "malformed frame: " + why); }

}  // namespace

const char* NameOf(const Message& message) { return kNames[message.index()]; }

std::vector<std::uint8_t> Encode(const Message& message, std::uint32_t serial) {
  std::vector<std::uint8_t> out;
  out.reserve(64);
  Writer write(out);
  // Zero for now; it is patched once the body's size is known.
  write(std::uint32_t{0});
  write(static_cast<std::uint16_t>(message.index()));
  write(std::uint16_t{0});
  write(serial);
  // The monostate writes no body, and Decode would refuse its kind 0.
  std::visit(
      [&](const auto& body) {
        using Body = std::decay_t<decltype(body)>;
        // Fields() serves reading and writing alike; the writer only reads.
        if constexpr (!std::is_same_v<Body, std::monostate>) const_cast<Body&>(body).Fields(write);
      },
      message);
  // The length excludes its own four bytes: a message with no fields gives 8.
  const auto length = static_cast<std::uint32_t>(out.size() - 4);
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
  return out;
}

Result<Frame> Decode(std::span<const std::uint8_t> bytes) {
  // Checked first, so the four header reads below cannot fail and the subtraction below cannot
  // wrap.
  if (bytes.size() < kHeaderBytes) return Malformed("shorter than a header");
  if (bytes.size() > kMaxFrameBytes) return Malformed("longer than " + std::to_string(kMaxFrameBytes) + " bytes");
  Reader read(bytes);
  std::uint32_t length = 0;
  std::uint16_t kind = 0;
  std::uint16_t reserved = 0;
  Frame frame;
  read(length);
  read(kind);
  read(reserved);
  read(frame.serial);
  if (length != bytes.size() - 4) return Malformed("its length field does not match its size");
  // Kind 0 is the monostate, and any kind at or past kKinds has no factory, so both are refused
  // before kFactories is indexed.
  if (kind == 0 || kind >= kKinds) return Malformed("unknown kind " + std::to_string(kind));
  if (reserved != 0) return Malformed("reserved bits are set");
  frame.message = kFactories[kind]();
  std::visit(
      [&](auto& body) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(body)>, std::monostate>) body.Fields(read);
      },
      frame.message);
  // For example, a cut body yields "malformed frame: <name>: the frame ends inside a field".
  if (read.Failed()) return Malformed(std::string(kNames[kind]) + ": " + read.Why());
  if (!read.AtEnd()) return Malformed(std::string(kNames[kind]) + ": bytes left after the last field");
  return frame;
}

}  // namespace platform::link
