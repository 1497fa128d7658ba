#include "corvid/deepstack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace corvid {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kBytesPerLevel = 8192;  // instrumented frames are several times larger
#else
constexpr std::size_t kBytesPerLevel = 1024;
#endif
// Below this depth the thread's own stack is ample.
constexpr std::size_t kDeepFrom = 1000;

void* runWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

std::size_t treeDepth(const xml::XmlNode& node) {
  std::size_t deepest = 0;
  std::vector<std::pair<const xml::XmlNode*, std::size_t>> pending{{&node, 0}};
  while (!pending.empty()) {
    auto [current, depth] = pending.back();
    pending.pop_back();
    if (depth > deepest) deepest = depth;
    for (const xml::XmlNode& child : current->children()) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

void runForDepth(std::size_t depth, const std::function<void()>& work) {
  if (depth < kDeepFrom) {
    work();
    return;
  }
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t size = (depth * kBytesPerLevel + (16u << 20) + page - 1) / page * page;
  // Reserved, not committed: only the pages the recursion reaches are ever backed.
  void* stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  pthread_attr_t attr;
  bool ran = false;
  if (stack != MAP_FAILED && ::pthread_attr_init(&attr) == 0) {
    ::mprotect(stack, page, PROT_NONE);  // a guard page instead of silent overflow
    pthread_t thread;
    if (::pthread_attr_setstack(&attr, stack, size) == 0 &&
        ::pthread_create(&thread, &attr, runWork, const_cast<std::function<void()>*>(&work)) == 0) {
      ::pthread_join(thread, nullptr);
      ran = true;
    }
    ::pthread_attr_destroy(&attr);
  }
  if (stack != MAP_FAILED) ::munmap(stack, size);
  if (!ran) work();
}

}  // namespace corvid
