#pragma once
// The protocol between the device and its client processes, declared once.
// Each message is a struct whose Fields() lists its members in wire order;
// the codec (LinkCodec.h) encodes and decodes every message from that list,
// so there is no hand-written encoder to keep in step with a decoder.
//
// A message a client sends names what answers it: Reply is the message the
// device sends back with the request's non-zero serial, or NoReply for a
// notification, which travels with serial 0 and is not answered. Messages
// from the device that answer nothing carry serial 0. Everything that
// crosses is an integer or a short UTF-16 text: window handles, message
// numbers and parameters, never a pointer. A surface's shared memory
// travels beside AttachSurface as a file descriptor.

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::link {

// Bumped whenever a message changes; a client of another version is refused.
inline constexpr std::uint32_t kProtocolVersion = 4;

// Limits the decoder enforces. A frame holds one command line of the
// longest kind a program may be given, with room to spare.
inline constexpr std::size_t kMaxFrameBytes = 80 * 1024;
inline constexpr std::size_t kMaxTextUnits = 1024;
inline constexpr std::size_t kMaxLongTextUnits = 32767;
inline constexpr std::size_t kMaxListItems = 8192;

// The Reply of a notification.
struct NoReply {};

// What a client may send is what names its reply: a request names the
// message that answers it, a notification NoReply. A message without a
// Reply is the device's to send.
template <class T>
concept SentByClients = requires {
  typename T::Reply;
};
// A message a client sends and the device answers under its serial.
template <class T>
concept LinkRequest = SentByClients<T> && !std::is_same_v<typename T::Reply, NoReply>;
// A message a client sends and nothing answers.
template <class T>
concept LinkNotice = SentByClients<T> && std::is_same_v<typename T::Reply, NoReply>;
// Replies, declared below with the device's messages.
struct Welcome;
struct HandleGrant;
struct WindowList;
struct WindowAnswer;
struct Outcome;
struct ProcessInfo;
struct EventOpened;

using Text = std::u16string;
using IdList = std::vector<std::uint32_t>;
// A text that may be as long as a command line.
struct LongText {
  std::u16string value;
  bool operator==(const LongText&) const = default;
};

// ---- From a client to the device ----------------------------------------

// The first message of a connection.
struct Hello {
  using Reply = Welcome;
  std::uint32_t version = kProtocolVersion;
  std::uint32_t processId = 0;
  template <class F>
  void Fields(F&& f) {
    f(version);
    f(processId);
  }
};

// Asks for another block of window numbers.
struct HandleRequest {
  using Reply = HandleGrant;
  template <class F>
  void Fields(F&&) {}
};

// A top-level window as its process sees it. Sent when one is created
// (created = 1) or changes; also the device's reply to QueryDescribe, with
// the owning process filled in (id 0 when there is no such window).
struct WindowState {
  using Reply = NoReply;
  std::uint32_t created = 0;
  std::uint32_t id = 0;
  std::uint32_t owner = 0;
  Text className;
  Text title;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t processId = 0;
  std::uint32_t threadId = 0;
  template <class F>
  void Fields(F&& f) {
    f(created);
    f(id);
    f(owner);
    f(className);
    f(title);
    f(left);
    f(top);
    f(right);
    f(bottom);
    f(style);
    f(exStyle);
    f(processId);
    f(threadId);
  }
};

struct WindowGone {
  using Reply = NoReply;
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};

// place is a platform::ZPlace value; after is used for ZPlace::After.
struct Restack {
  using Reply = NoReply;
  std::uint32_t id = 0;
  std::uint32_t place = 0;
  std::uint32_t after = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(place);
    f(after);
  }
};

struct SetForeground {
  using Reply = NoReply;
  std::uint32_t id = 0;
  std::uint32_t withOwnedPopups = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(withOwnedPopups);
  }
};

// id 0 releases the capture.
struct SetCapture {
  using Reply = NoReply;
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};

struct SetBusy {
  using Reply = NoReply;
  std::uint32_t busy = 0;
  template <class F>
  void Fields(F&& f) {
    f(busy);
  }
};

struct Beep {
  using Reply = NoReply;
  std::uint32_t type = 0;
  template <class F>
  void Fields(F&& f) {
    f(type);
  }
};

// A window's pixels from now on: a sealed memfd of at least width * height
// 32-bit pixels, top-down rows, travels with the message.
struct AttachSurface {
  using Reply = NoReply;
  std::uint32_t id = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(width);
    f(height);
  }
};

// The pixels of a window in this rectangle (window coordinates) are new.
struct Present {
  using Reply = NoReply;
  std::uint32_t id = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(left);
    f(top);
    f(right);
    f(bottom);
  }
};

// Queries of the device's top-level windows.
struct QueryOrder {
  using Reply = WindowList;
  template <class F>
  void Fields(F&&) {}
};
struct QueryDescribe {
  using Reply = WindowState;
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};
struct QueryAt {
  using Reply = WindowAnswer;
  std::int32_t x = 0;
  std::int32_t y = 0;
  template <class F>
  void Fields(F&& f) {
    f(x);
    f(y);
  }
};
struct QueryFind {
  using Reply = WindowAnswer;
  std::uint32_t hasClass = 0;
  Text className;
  std::uint32_t hasTitle = 0;
  Text title;
  template <class F>
  void Fields(F&& f) {
    f(hasClass);
    f(className);
    f(hasTitle);
    f(title);
  }
};
struct QueryForeground {
  using Reply = WindowAnswer;
  template <class F>
  void Fields(F&&) {}
};
struct QueryNext {
  using Reply = WindowAnswer;
  std::uint32_t preferred = 0;
  template <class F>
  void Fields(F&& f) {
    f(preferred);
  }
};

// A message to a window of another process; Outcome ok: the window exists.
struct PostTo {
  using Reply = Outcome;
  std::uint32_t id = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(message);
    f(wParam);
    f(lParam);
  }
};

// Replied to once the receiver answered, or with ok 0 when the window does
// not exist, its process went away or timeoutMs passed.
struct SendTo {
  using Reply = Outcome;
  std::uint32_t id = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::uint32_t timeoutMs = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(message);
    f(wParam);
    f(lParam);
    f(timeoutMs);
  }
};

// The client's answer to DeliverSend.
struct SendDone {
  using Reply = NoReply;
  std::uint32_t ticket = 0;
  std::uint32_t ok = 0;
  std::int64_t result = 0;
  template <class F>
  void Fields(F&& f) {
    f(ticket);
    f(ok);
    f(result);
  }
};

// Outcome value: the message number.
struct RegisterName {
  using Reply = Outcome;
  Text name;
  template <class F>
  void Fields(F&& f) {
    f(name);
  }
};

struct InjectKey {
  using Reply = NoReply;
  std::uint32_t virtualKey = 0;
  std::uint32_t down = 0;
  template <class F>
  void Fields(F&& f) {
    f(virtualKey);
    f(down);
  }
};

// Starts the program at a device path with a command line.
struct ProcessStart {
  using Reply = ProcessInfo;
  Text path;
  LongText commandLine;
  template <class F>
  void Fields(F&& f) {
    f(path);
    f(commandLine);
  }
};

// What the device knows of a process. A process that ended is reaped by this query when the device has not yet done so.
struct ProcessQuery {
  using Reply = ProcessInfo;
  std::uint32_t processId = 0;
  template <class F>
  void Fields(F&& f) {
    f(processId);
  }
};

// Ends a process the device started, with an exit code (Outcome ok 0:
// value is the error code).
struct ProcessKill {
  using Reply = Outcome;
  std::uint32_t processId = 0;
  std::uint32_t exitCode = 0;
  template <class F>
  void Fields(F&& f) {
    f(processId);
    f(exitCode);
  }
};

// Opens the device-wide event of a name, making it (with manualReset and
// initialState) when create is set and there is none; the reply carries
// the event's shared word beside it.
struct EventOpen {
  using Reply = EventOpened;
  Text name;
  std::uint32_t create = 0;
  std::uint32_t manualReset = 0;
  std::uint32_t initialState = 0;
  template <class F>
  void Fields(F&& f) {
    f(name);
    f(create);
    f(manualReset);
    f(initialState);
  }
};

// This process set or pulsed the event (an EventModify action); the device
// wakes the other processes holding it.
struct EventChanged {
  using Reply = NoReply;
  std::uint32_t id = 0;
  std::uint32_t action = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(action);
  }
};

// This process no longer holds the event.
struct EventClose {
  using Reply = NoReply;
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};

// ---- From the device to a client ----------------------------------------

// The answer to EventOpen: error 0, the event's id, whether it existed and
// its kind, with a sealed memfd beside it whose first 32-bit word is the
// event's state (bit 0: signalled); else a platform error code
// (ERROR_FILE_NOT_FOUND when it does not exist and create was not set).
struct EventOpened {
  std::uint32_t error = 0;
  std::uint32_t id = 0;
  std::uint32_t existed = 0;
  std::uint32_t manualReset = 0;
  template <class F>
  void Fields(F&& f) {
    f(error);
    f(id);
    f(existed);
    f(manualReset);
  }
};

// Another process set or pulsed an event this one holds.
struct EventWake {
  std::uint32_t id = 0;
  std::uint32_t action = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(action);
  }
};

// A process of the device: error 0 and its id, whether it runs, its exit
// code once ended, and its program's device path; else a platform error
// code (ERROR_FILE_NOT_FOUND, ERROR_INVALID_PARAMETER for a process the
// device does not know, ...).
struct ProcessInfo {
  std::uint32_t error = 0;
  std::uint32_t processId = 0;
  std::uint32_t running = 0;
  std::uint32_t exitCode = 0;
  Text path;
  template <class F>
  void Fields(F&& f) {
    f(error);
    f(processId);
    f(running);
    f(exitCode);
    f(path);
  }
};

// The answer to Hello: the screen and the first block of window numbers.
struct Welcome {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t dpi = 0;
  std::uint32_t firstHandle = 0;
  std::uint32_t handleCount = 0;
  template <class F>
  void Fields(F&& f) {
    f(width);
    f(height);
    f(dpi);
    f(firstHandle);
    f(handleCount);
  }
};

// count 0: the device's numbers are used up.
struct HandleGrant {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  template <class F>
  void Fields(F&& f) {
    f(first);
    f(count);
  }
};

// Every top-level window of the device, front to back.
struct WindowList {
  IdList ids;
  template <class F>
  void Fields(F&& f) {
    f(ids);
  }
};

struct WindowAnswer {
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};

struct Outcome {
  std::uint32_t ok = 0;
  std::int64_t value = 0;
  template <class F>
  void Fields(F&& f) {
    f(ok);
    f(value);
  }
};

// action is a platform::PenAction value; screen coordinates. window is the
// front-most top-level window on screen under the pen when the device routed
// the event (0: none), so the client never asks the device to hit-test it.
struct PenEvent {
  std::uint32_t action = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t window = 0;
  template <class F>
  void Fields(F&& f) {
    f(action);
    f(x);
    f(y);
    f(window);
  }
};

struct KeyEvent {
  std::uint32_t virtualKey = 0;
  std::uint32_t down = 0;
  template <class F>
  void Fields(F&& f) {
    f(virtualKey);
    f(down);
  }
};

struct ForegroundEvent {
  std::uint32_t id = 0;
  std::uint32_t byPen = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(byPen);
  }
};

struct ScreenEvent {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t dpi = 0;
  template <class F>
  void Fields(F&& f) {
    f(width);
    f(height);
    f(dpi);
  }
};

struct DeliverPost {
  std::uint32_t id = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
    f(message);
    f(wParam);
    f(lParam);
  }
};

// Answered by the client with SendDone carrying the same ticket, not by
// serial.
struct DeliverSend {
  // Waits for a window procedure, so it is delivered on a thread of its
  // own rather than hold up input and posted messages.
  static constexpr bool kOwnThread = true;
  std::uint32_t ticket = 0;
  std::uint32_t id = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::uint32_t timeoutMs = 0;
  template <class F>
  void Fields(F&& f) {
    f(ticket);
    f(id);
    f(message);
    f(wParam);
    f(lParam);
    f(timeoutMs);
  }
};

// ---- Hot keys and the soft reset (client to device) -----------------------

// RegisterHotKey (Outcome ok, value: the error code).
struct HotKeyRegister {
  using Reply = Outcome;
  std::uint32_t window = 0;
  std::int32_t id = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t virtualKey = 0;
  template <class F>
  void Fields(F&& f) {
    f(window);
    f(id);
    f(modifiers);
    f(virtualKey);
  }
};

// UnregisterHotKey.
struct HotKeyUnregister {
  using Reply = Outcome;
  std::uint32_t window = 0;
  std::int32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(window);
    f(id);
  }
};

// UnregisterFunc1 (Outcome ok: someone held the key).
struct HotKeyLend {
  using Reply = Outcome;
  std::uint32_t modifiers = 0;
  std::uint32_t virtualKey = 0;
  template <class F>
  void Fields(F&& f) {
    f(modifiers);
    f(virtualKey);
  }
};

// A window that held hot keys was destroyed.
struct HotKeysForget {
  using Reply = NoReply;
  std::uint32_t window = 0;
  template <class F>
  void Fields(F&& f) {
    f(window);
  }
};

// Soft reset; the device ends the sender with every other program, so the
// reply arrives only when the device refused.
struct Reboot {
  using Reply = Outcome;
  template <class F>
  void Fields(F&&) {}
};

// ---- The foreground window's title --------------------------------------

// watch 1: from now on this client hears TitleEvent; 0: no longer.
struct WatchTitles {
  using Reply = NoReply;
  std::uint32_t watch = 0;
  template <class F>
  void Fields(F&& f) {
    f(watch);
  }
};

// To the clients that watch titles, except the one that made the change:
// the title of the device's foreground window (id) changed, or the
// foreground window went away and none followed it (id 0). A change of the
// foreground window itself arrives as ForegroundEvent.
struct TitleEvent {
  std::uint32_t id = 0;
  template <class F>
  void Fields(F&& f) {
    f(id);
  }
};

// Every message, in wire-number order (the kind on the wire is the position
// in this list plus one). New messages go at the end.
// clang-format off
#define VOLTORA_LINK_MESSAGES(X) \
  X(Hello) \
  X(HandleRequest) \
  X(WindowState) \
  X(WindowGone) \
  X(Restack) \
  X(SetForeground) \
  X(SetCapture) \
  X(SetBusy) \
  X(Beep) \
  X(AttachSurface) \
  X(Present) \
  X(QueryOrder) \
  X(QueryDescribe) \
  X(QueryAt) \
  X(QueryFind) \
  X(QueryForeground) \
  X(QueryNext) \
  X(PostTo) \
  X(SendTo) \
  X(SendDone) \
  X(RegisterName) \
  X(InjectKey) \
  X(Welcome) \
  X(HandleGrant) \
  X(WindowList) \
  X(WindowAnswer) \
  X(Outcome) \
  X(PenEvent) \
  X(KeyEvent) \
  X(ForegroundEvent) \
  X(ScreenEvent) \
  X(DeliverPost) \
  X(DeliverSend) \
  X(ProcessStart) \
  X(ProcessQuery) \
  X(ProcessKill) \
  X(ProcessInfo) \
  X(EventOpen) \
  X(EventChanged) \
  X(EventClose) \
  X(EventOpened) \
  X(EventWake) \
  X(HotKeyRegister) \
  X(HotKeyUnregister) \
  X(HotKeyLend) \
  X(HotKeysForget) \
  X(Reboot) \
  X(WatchTitles) \
  X(TitleEvent)
// clang-format on

#define VOLTORA_LINK_ALTERNATIVE(name) , name
using Message = std::variant<std::monostate VOLTORA_LINK_MESSAGES(VOLTORA_LINK_ALTERNATIVE)>;
#undef VOLTORA_LINK_ALTERNATIVE

// The message's name, for logs.
const char* NameOf(const Message& message);

}  // namespace platform::link
