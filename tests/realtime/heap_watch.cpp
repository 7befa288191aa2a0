/*
 * Replaces the program's malloc family with wrappers that count a call and pass it on to the C
 * library's own allocator. A call counts only while the calling thread's watching flag is on, so
 * other threads can allocate freely during a measurement. ScopedWatch switches that flag, while
 * the totals and the first few stacks are shared by all threads. A test calls reset(), runs the
 * watched code, and reads counts() and firstStacks() with the watch off, since building the text
 * allocates.
 */
#include "heap_watch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

// The C library's own allocator, under the names glibc exports for exactly this use.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace kelvanto::testing::heapWatch {
namespace {

constexpr int keptStacks = 4;
constexpr int stackDepth = 24;

thread_local bool watching = false;
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

struct Stack {
    std::array<void*, stackDepth> frames{};
    int depth = 0;
};
std::array<Stack, keptStacks> stacks;
std::atomic<int> stacksTaken{0};

void count(std::atomic<long>& counter)
{
    if (!watching)
        return;
    ++counter;
    // fetch_add gives each counted call its own slot, so two watched threads do not write the same
    // stack; from the fifth call on only the totals grow.
    const int slot = stacksTaken.fetch_add(1);
    if (slot < keptStacks) {
        // backtrace may allocate the first time it runs; that must not count again.
        watching = false;
        stacks[static_cast<size_t>(slot)].depth = backtrace(stacks[static_cast<size_t>(slot)].frames.data(), stackDepth);
        watching = true;
    }
}

}  // namespace

ScopedWatch::ScopedWatch()
    : wasOn_(watching)
{
    watching = true;
}

// Restores the earlier state instead of switching off, so an inner watch may end inside an outer
// one.
ScopedWatch::~ScopedWatch()
{
    watching = wasOn_;
}

Counts counts()
{
    return {allocations.load(), releases.load()};
}

void reset()
{
    allocations = 0;
    releases = 0;
    stacksTaken = 0;
}

std::string firstStacks()
{
    std::string text;
    const int taken = std::min(stacksTaken.load(), keptStacks);
    for (int i = 0; i < taken; ++i) {
        const auto& stack = stacks[static_cast<size_t>(i)];
        char** symbols = backtrace_symbols(stack.frames.data(), stack.depth);
        text += "heap call " + std::to_string(i + 1) + ":\n";
        for (int frame = 0; frame < stack.depth && symbols != nullptr; ++frame)
            text += std::string("  ") + symbols[frame] + "\n";
        // backtrace_symbols returns one malloc'd block, strings included, so a single free
        // releases it.
        std::free(symbols);
    }
    return text;
}

}  // namespace kelvanto::testing::heapWatch

using kelvanto::testing::heapWatch::allocations;
using kelvanto::testing::heapWatch::count;
using kelvanto::testing::heapWatch::releases;

extern "C" {

void* malloc(size_t size)
{
    count(allocations);
    return __libc_malloc(size);
}

void* calloc(size_t number, size_t size)
{
    count(allocations);
    return __libc_calloc(number, size);
}

// Counts as one allocation and no release, even when the block moves.
void* realloc(void* pointer, size_t size)
{
    count(allocations);
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    // Freeing a null pointer does nothing, so it is not counted as a release.
    if (pointer != nullptr)
        count(releases);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    count(allocations);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count(allocations);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    count(allocations);
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

}  // extern "C"
