#include "xml/poolallocator.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZELOM_XML_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELOM_XML_POOL 0
#endif
#endif
#ifndef ZELOM_XML_POOL
#define ZELOM_XML_POOL 1
#endif

namespace xml {

#if ZELOM_XML_POOL
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 256;
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kSlab = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Zero-initialised and trivially destructible, so reaching it costs no guard. The free lists
// are queues: blocks come back in the order they were freed, and a tree frees its blocks in the
// order they were made, so the next tree is laid out in address order again (a stack would
// reverse it every time, and walks over a reversed tree are markedly slower).
struct ThreadPool {
  FreeBlock* head[kClasses];
  FreeBlock* tail[kClasses];
  char* next;
  char* end;
};
thread_local ThreadPool t_pool;

// Slabs live as long as the process; keeping them listed here keeps them reachable.
std::mutex g_slabsMutex;
std::vector<void*>* g_slabs = nullptr;

char* newSlab() {
  void* slab = std::malloc(kSlab);
  if (!slab) throw std::bad_alloc();
  std::lock_guard<std::mutex> lock(g_slabsMutex);
  if (!g_slabs) g_slabs = new std::vector<void*>;
  g_slabs->push_back(slab);
  return static_cast<char*>(slab);
}

}  // namespace

void* poolAllocate(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t index = bytes == 0 ? 0 : (bytes - 1) / kGranule;
  ThreadPool& pool = t_pool;
  if (FreeBlock* block = pool.head[index]) {
    pool.head[index] = block->next;
    if (!block->next) pool.tail[index] = nullptr;
    else __builtin_prefetch(block->next, 1);  // the next block of this size is wanted soon
    return block;
  }
  const std::size_t size = (index + 1) * kGranule;
  if (static_cast<std::size_t>(pool.end - pool.next) < size) {
    // The tail of the old slab is abandoned: at most one block of the largest class.
    pool.next = newSlab();
    pool.end = pool.next + kSlab;
  }
  void* block = pool.next;
  pool.next += size;
  return block;
}

void poolFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t index = bytes == 0 ? 0 : (bytes - 1) / kGranule;
  ThreadPool& pool = t_pool;
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = nullptr;
  if (pool.tail[index]) pool.tail[index]->next = freed;
  else pool.head[index] = freed;
  pool.tail[index] = freed;
}

#else

void* poolAllocate(std::size_t bytes) { return ::operator new(bytes); }
void poolFree(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace xml
