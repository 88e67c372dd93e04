/*
 * Handles a client's window messages against the shared ServerState: each change is checked
 * against the client's numbers or its windows, then applied to the policy's TopLevelStack and to
 * windowOwners, which maps each existing window to its client's id. Every change that affects the
 * screen adds its rectangle to the state's damage, which the window server later composes. A
 * message that fails a check breaks the client instead of being applied. Queries answer from the
 * same stack without changing it.
 */
#include "device/WindowService.h"

#include "window/Composition.h"
#include "window/RectMath.h"

namespace platform::device {
namespace {

using namespace link;

// Coordinates a window may have: what a 16-bit screen position can hold.
constexpr std::int32_t kMaxCoordinate = 32767;

// Each coordinate must lie within plus or minus kMaxCoordinate and the rectangle must not be
// inverted; an empty one is accepted. {0, 0, 40000, 10} fails on its right edge.
bool SaneRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  for (std::int32_t v : {left, top, right, bottom}) {
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return false;
  }
  return right >= left && bottom >= top;
}

}  // namespace

void WindowService::Handle(Incoming& in, const WindowState& state) {
  ClientConnection& client = in.client;
  // A new window only needs a number in the client's blocks; the checks that follow demand that
  // created agree with whether windowOwners already knows the number.
  if (!state_.OwnsNumber(client, state.id))
    return client.Break("it described window " + std::to_string(state.id) + ", which is not its own");
  if (!SaneRect(state.left, state.top, state.right, state.bottom))
    return client.Break("it gave a window an impossible rectangle");
  const bool known = state_.windowOwners.count(state.id) != 0;
  if (state.created != 0 && known) return client.Break("it created a window twice");
  if (state.created == 0 && !known) return client.Break("it changed a window it never created");
  TopLevelInfo info;
  info.id = state.id;
  // An owner must be a window the device knows; any other number is dropped
  // rather than trusted.
  info.owner = state_.windowOwners.count(state.owner) != 0 ? state.owner : kNoWindow;
  info.className = state.className;
  info.title = state.title;
  info.rect = RECT{state.left, state.top, state.right, state.bottom};
  info.style = state.style;
  info.exStyle = state.exStyle;
  // The process id comes from the connection's peer credentials, not from the message.
  info.processId = static_cast<DWORD>(client.Pid());
  info.threadId = state.threadId;
  TopLevelStack& stack = state_.policy.Stack();
  if (state.created != 0) {
    state_.windowOwners[state.id] = client.Id();
    stack.Add(info);
    // A window created off screen adds no damage.
    if (info.OnScreen()) state_.Damage(info.rect);
    return;
  }
  const TopLevelInfo* before = stack.Find(state.id);
  // Moved also covers becoming shown or hidden and a change of topmost; the old rectangle is
  // damaged as well so the area it leaves is repainted, and both it and the title are read before
  // Update replaces the entry.
  const bool moved = before == nullptr || !SameRect(before->rect, info.rect) || before->OnScreen() != info.OnScreen() ||
                     before->Topmost() != info.Topmost();
  if (moved && before != nullptr) state_.Damage(before->rect);
  const bool retitled = before != nullptr && before->title != info.title;
  stack.Update(info);
  if (moved) state_.Damage(info.rect);
  // Only a new title of the foreground window is announced.
  if (retitled && state.id == state_.policy.Foreground()) state_.AnnounceTitle(state.id, client.Id());
}

void WindowService::Handle(Incoming& in, const WindowGone& gone) {
  ClientConnection& client = in.client;
  // An unknown window has no owner, so it fails this check too.
  if (state_.OwnerOfWindow(gone.id) != &client) return client.Break("it destroyed a window that is not its own");
  // The rectangle is damaged while the stack still has the window.
  if (const TopLevelInfo* info = state_.policy.Stack().Find(gone.id)) state_.Damage(info->rect);
  state_.windowOwners.erase(gone.id);
  client.Detach(gone.id);
  // The process chooses the next foreground window itself (NextToActivate);
  // until it does, the others hear that there is none.
  if (state_.policy.Remove(gone.id)) state_.AnnounceTitle(kNoWindow, client.Id());
}

void WindowService::Handle(Incoming& in, const link::Restack& restack) {
  if (state_.OwnerOfWindow(restack.id) != &in.client)
    return in.client.Break("it restacked a window that is not its own");
  // The place is compared as unsigned against the last ZPlace, so any larger value breaks the
  // client.
  if (restack.place > static_cast<std::uint32_t>(ZPlace::After))
    return in.client.Break("it named an unknown z-order place");
  TopLevelStack& stack = state_.policy.Stack();
  const auto place = static_cast<ZPlace>(restack.place);
  // A reference window that does not exist makes the request a no-op rather than a break.
  if (place == ZPlace::After && stack.Find(restack.after) == nullptr) return;
  stack.Restack(restack.id, place, restack.after);
  if (const TopLevelInfo* info = stack.Find(restack.id)) state_.Damage(info->rect);
}

void WindowService::Handle(Incoming& in, const AttachSurface& attach) {
  ClientConnection& client = in.client;
  if (state_.OwnerOfWindow(attach.id) != &client)
    return client.Break("it attached a surface to a window that is not its own");
  // The descriptor moves into SharedPixels::Open; a refused size or memory, or a refused attach,
  // breaks the client.
  auto pixels = SharedPixels::Open(std::move(in.fd), attach.width, attach.height);
  if (!pixels) return client.Break("its surface was refused: " + pixels.error().message);
  if (auto attached = client.Attach(attach.id, std::move(pixels.value())); !attached) {
    return client.Break("its surface was refused: " + attached.error().message);
  }
}

void WindowService::Handle(Incoming& in, const link::Present& present) {
  if (state_.OwnerOfWindow(present.id) != &in.client)
    return in.client.Break("it presented a window that is not its own");
  if (!SaneRect(present.left, present.top, present.right, present.bottom))
    return in.client.Break("it presented an impossible rectangle");
  const TopLevelInfo* info = state_.policy.Stack().Find(present.id);
  // A present for a window not in the stack or off screen is ignored.
  if (info == nullptr || !info->OnScreen()) return;
  state_.Damage(
      OffsetBy(RECT{present.left, present.top, present.right, present.bottom}, info->rect.left, info->rect.top));
}

void WindowService::Handle(Incoming&, const SetBusy& busy) {
  // Any nonzero value turns the busy mark on; only the mark's rectangle is damaged.
  state_.busy = busy.busy != 0;
  state_.Damage(BusyMarkRect(state_.screen.width, state_.screen.height, state_.screen.dpi));
}

void WindowService::Handle(Incoming& in, const link::Beep& beep) {
  ServerLog("process " + std::to_string(in.client.Pid()) + " beeped (" + std::to_string(beep.type) + ")");
}

void WindowService::Handle(Incoming& in, const QueryOrder&) {
  in.Answer(Message(WindowList{state_.policy.Stack().Order()}));
}

// An unknown window is answered with a default-constructed WindowState.
void WindowService::Handle(Incoming& in, const QueryDescribe& query) { in.Answer(Message(Describe(query.id))); }

void WindowService::Handle(Incoming& in, const QueryAt& query) {
  in.Answer(Message(WindowAnswer{state_.policy.Stack().At(POINT{query.x, query.y})}));
}

void WindowService::Handle(Incoming& in, const QueryFind& query) {
  std::optional<std::u16string_view> className, title;
  if (query.hasClass != 0) className = query.className;
  if (query.hasTitle != 0) title = query.title;
  // A name the client did not send is passed as an empty optional, so it matches any window.
  in.Answer(Message(WindowAnswer{state_.policy.Stack().Find(className, title)}));
}

bool WindowService::ClientGone(std::uint32_t clientId) {
  bool foregroundLost = false;
  // The iterator advances either past another client's entry or through erase, so entries can be
  // removed during the walk; each window's rectangle is damaged before it leaves the stack.
  for (auto it = state_.windowOwners.begin(); it != state_.windowOwners.end();) {
    if (it->second != clientId) {
      ++it;
      continue;
    }
    if (const TopLevelInfo* info = state_.policy.Stack().Find(it->first)) state_.Damage(info->rect);
    if (state_.policy.Remove(it->first)) foregroundLost = true;
    it = state_.windowOwners.erase(it);
  }
  return foregroundLost;
}

WindowState WindowService::Describe(WindowId window) const {
  WindowState state;
  const TopLevelInfo* info = state_.policy.Stack().Find(window);
  if (info == nullptr) return state;
  state.id = info->id;
  state.owner = info->owner;
  state.className = info->className;
  state.title = info->title;
  state.left = info->rect.left;
  state.top = info->rect.top;
  state.right = info->rect.right;
  state.bottom = info->rect.bottom;
  state.style = info->style;
  state.exStyle = info->exStyle;
  state.processId = info->processId;
  state.threadId = info->threadId;
  return state;
}

}  // namespace platform::device
