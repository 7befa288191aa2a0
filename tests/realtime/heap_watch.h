#pragma once
// Counts the heap calls (allocations and releases) a thread makes while its watch is on. The
// program's malloc family is replaced by counting wrappers around the C library's own, so every
// allocation counts, whether it comes from operator new, a JUCE HeapBlock or plain malloc.

#include <string>

namespace kelvanto::testing::heapWatch {

struct Counts {
    long allocations = 0;
    long releases = 0;
};

// Turns the calling thread's watch on for its lifetime.
class ScopedWatch {
public:
    ScopedWatch();
    ~ScopedWatch();
    ScopedWatch(const ScopedWatch&) = delete;
    ScopedWatch& operator=(const ScopedWatch&) = delete;

private:
    bool wasOn_;
};

Counts counts();
void reset();
// The call stacks of the first few counted calls, symbolised, for a failure message.
std::string firstStacks();

}  // namespace kelvanto::testing::heapWatch
