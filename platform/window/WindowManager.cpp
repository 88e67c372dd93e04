/*
 * Runs the single engine of the process: one instance built once with the starting back end, and
 * the tables of live windows and thread queues that one mutex guards. A thread gets its queue
 * lazily from CurrentQueue, which stores it both in the shared table and in a thread-local holder.
 * When the thread exits, that holder's destructor calls EndThread, which tears the thread's
 * windows down under the lock and answers senders still waiting on it. Activation is settled only
 * after the lock is released. UseBackend swaps the back end and announces each existing top-level
 * window to the new one.
 */
#include "window/WindowManager.h"

#include <unistd.h>

#include <algorithm>

#include "window/Activation.h"
#include "window/InputRouter.h"
#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/PaintEngine.h"
#include "window/ShellHooks.h"
#include "window/StartingBackend.h"
#include "window/WindowLifecycle.h"
#include "window/WindowPlacement.h"

namespace platform {
namespace {

// The calling thread's queue. Its destructor runs when the thread ends and
// tears the thread's windows down.
struct ThreadQueue {
  std::shared_ptr<MessageQueue> queue;
  ~ThreadQueue() {
    // Only a thread that ever called CurrentQueue holds a queue; any other thread ends without
    // touching the engine.
    if (queue) WindowManager::Instance().EndThread(queue);
  }
};
thread_local ThreadQueue threadQueue;

}  // namespace

DWORD CurrentThreadId() { return static_cast<DWORD>(::gettid()); }

WindowManager& WindowManager::Instance() {
  // The instance is heap-allocated and never deleted, so thread-local destructors that run during
  // process exit can still reach it; the lambda runs once, under the language's rules for
  // function-local statics.
  static WindowManager* manager = [] {
    auto* created = new WindowManager;
    created->UseBackend(StartingBackend());
    return created;
  }();
  return *manager;
}

WindowManager::WindowManager()
    : router_(std::make_unique<MessageRouter>(*this)),
      lifecycle_(std::make_unique<WindowLifecycle>(*this)),
      placement_(std::make_unique<WindowPlacement>(*this)),
      activation_(std::make_unique<Activation>(*this)),
      inputRouter_(std::make_unique<InputRouter>(*this)),
      painter_(std::make_unique<PaintEngine>(*this)),
      shellHooks_(std::make_unique<ShellHooks>(*this)) {
  SetWindowDcProvider(painter_.get());
}

WindowManager::~WindowManager() = default;

std::shared_ptr<WindowBackend> WindowManager::UseBackend(std::shared_ptr<WindowBackend> backend) {
  // The new back end's screen is read before the lock is taken.
  const ScreenInfo screen = backend->Screen();
  Lock lock(mutex_);
  std::shared_ptr<WindowBackend> previous = std::move(backend_);
  // The old back end is disconnected before the new one is stored, so only one back end is
  // connected at a time.
  if (previous) previous->Connect(nullptr);
  backend_ = std::move(backend);
  screen_ = screen;
  // Handle allocation and pen and key state start over with the new back end, while existing
  // windows keep their ids.
  handles_.Reset();
  input_ = InputState{};
  activation_->BackendReplaced();
  // Existing top-level windows are announced oldest first, and only then is the new back end
  // connected to input.
  for (Window* topLevel : topLevels_) backend_->TopLevelCreated(Describe(*topLevel));
  backend_->Connect(inputRouter_.get());
  return previous;
}

std::shared_ptr<WindowBackend> WindowManager::Backend() {
  Lock lock(mutex_);
  return backend_;
}

FrameMetrics WindowManager::Metrics() const { return FrameMetrics::FromSystem(); }

std::shared_ptr<Window> WindowManager::Find(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

Result<WindowId> WindowManager::NewWindowId() { return handles_.Next(backend_->Handles()); }

void WindowManager::AddWindow(const std::shared_ptr<Window>& window) {
  windows_.emplace(window->Id(), window);
  // topLevels_ holds raw pointers, which stay valid because RemoveWindow drops them together with
  // the owning entry in windows_.
  if (window->IsTopLevel()) topLevels_.push_back(window.get());
}

void WindowManager::RemoveWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // The pointer leaves topLevels_ before the map entry that keeps the window alive is erased.
  std::erase(topLevels_, it->second.get());
  windows_.erase(it);
}

std::shared_ptr<MessageQueue> WindowManager::CurrentQueue() {
  // Takes no lock itself. The table is keyed by Linux thread id, and a newer thread with a reused
  // id overwrites the older entry.
  if (!threadQueue.queue) {
    auto queue = std::make_shared<MessageQueue>(CurrentThreadId());
    queues_[queue->ThreadId()] = queue;
    threadQueue.queue = std::move(queue);
  }
  return threadQueue.queue;
}

std::shared_ptr<MessageQueue> WindowManager::QueueOf(DWORD threadId) const {
  auto it = queues_.find(threadId);
  return it == queues_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<MessageQueue>> WindowManager::Queues() const {
  std::vector<std::shared_ptr<MessageQueue>> queues;
  queues.reserve(queues_.size());
  for (const auto& [id, queue] : queues_) queues.push_back(queue);
  return queues;
}

TopLevelInfo WindowManager::Describe(const Window& topLevel) const {
  TopLevelInfo info;
  info.id = topLevel.Id();
  info.owner = topLevel.owner;
  info.className = topLevel.Class()->name;
  info.title = topLevel.text;
  info.rect = topLevel.rect;
  info.style = topLevel.style;
  info.exStyle = topLevel.exStyle;
  info.processId = static_cast<DWORD>(::getpid());
  info.threadId = topLevel.Queue()->ThreadId();
  return info;
}

void WindowManager::Announce(const Window& window) {
  if (window.IsTopLevel() && window.stage != Window::Stage::Destroyed) backend_->TopLevelChanged(Describe(window));
}

void WindowManager::EndThread(const std::shared_ptr<MessageQueue>& queue) {
  // ReleaseThread takes the lock and releases it on return, so SettleActivation runs without it.
  ReleaseThread(queue);
  // The foreground window may have been one of the thread's.
  activation_->SettleActivation();
}

void WindowManager::ReleaseThread(const std::shared_ptr<MessageQueue>& queue) {
  Lock lock(mutex_);
  queue->ended = true;
  // Tear down the windows of this thread whose parent is not also this
  // thread's: each takes its own children along.
  std::vector<std::shared_ptr<Window>> roots;
  // Roots are the windows of this queue whose parent is absent or belongs to another queue. For
  // example, a child of another thread's window is a root, while its own children on this thread
  // are not, since TearDown takes them along.
  for (const auto& [id, window] : windows_) {
    if (window->Queue() == queue && (window->parent == nullptr || window->parent->Queue() != queue)) {
      roots.push_back(window);
    }
  }
  // Collected first because TearDown removes entries from windows_, which must not change while it
  // is being iterated; the shared pointers keep each root alive meanwhile.
  for (const auto& window : roots) lifecycle_->TearDown(*window);
  // Every sender still waiting on a message to this thread is marked done and woken, so none of
  // them waits on a thread that has ended.
  for (const auto& record : queue->inbox) {
    record->done = true;
    if (record->sender) record->sender->Wake();
  }
  queue->inbox.clear();
  queue->posted.clear();
  queue->input.clear();
  activation_->QueueEnded(*queue);
  // Erased only while the table still maps this id to this queue, so a newer thread that reused
  // the id keeps its entry.
  if (auto it = queues_.find(queue->ThreadId()); it != queues_.end() && it->second == queue) queues_.erase(it);
}

}  // namespace platform
