/*
 * Checks the global allocation operators against the standard contract: a huge size throws
 * std::bad_alloc, or gives null in the nothrow form. It also checks that neither a mismatched
 * release nor two threads allocating at once change the tracker's report, which keeps one entry.
 */
#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <vector>

#include "shell/memory_tracker.h"

namespace {

TEST(AllocationOperators, KeepTheStandardContract) {
  EXPECT_THROW((void)::operator new(static_cast<size_t>(-1) / 2), std::bad_alloc);
  EXPECT_EQ(::operator new(static_cast<size_t>(-1) / 2, std::nothrow), nullptr);
  // A release in the other form: nothing was registered, so no finding.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
  ::operator delete[](::operator new(16));
#pragma GCC diagnostic pop
  EXPECT_EQ(MemoryTracker().Report().size(), 1u);
  EXPECT_TRUE(MemoryTracker().IsTracking());
}

TEST(AllocationOperators, TwoThreadsAllocateAndRelease) {
  auto work = [] {
    for (int i = 0; i < 20000; ++i) {
      std::vector<int> v(static_cast<size_t>(i % 17 + 1));
      v[0] = i;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(MemoryTracker().Report().size(), 1u);
}

}  // namespace
