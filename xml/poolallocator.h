#pragma once
// The allocator of XML trees. A configuration file becomes hundreds of thousands of small
// blocks (list nodes, names, texts, attribute lists) that are made and freed together; a
// per-thread free list per 16-byte size class serves them several times faster than malloc and
// without its per-block header. Memory given back stays in the pool for the next tree of the
// process (blocks freed on another thread join that thread's pool; a pool is not handed on
// when its thread ends, and the programs build trees on their main thread only). Blocks over
// 256 bytes, and every block in sanitizer builds (so AddressSanitizer sees each one), go to
// operator new.

#include <cstddef>
#include <string>

namespace xml {

void* poolAllocate(std::size_t bytes);
void poolFree(void* block, std::size_t bytes) noexcept;

template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

  T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { poolFree(block, n * sizeof(T)); }

  // Every instance serves every block, so lists may splice into one another freely.
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

// The byte strings inside a tree.
using XmlString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;

}  // namespace xml
