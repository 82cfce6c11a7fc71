/*
 * Tests XMEMORY_MANAGER, which keeps records of allocations registered with Track and checks each
 * Release against them, adding one report line per finding after a header line. The tests count
 * report lines and the tracked totals after releases of null, unregistered and mismatched memory,
 * and while two threads track and release at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "shell/memory_tracker.h"

namespace {

TEST(MemoryTracker, ReportStartsWithTheHeaderOnly) {
  XMEMORY_MANAGER m;
  ASSERT_TRUE(m.Init(2048, XMEMORY_MANAGER::kKey32, 0));
  EXPECT_TRUE(m.IsTracking());
  auto r = m.Report();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], "XMEMORY_MANAGER Report -------------------------------------------\n\n");
}

TEST(MemoryTracker, ReleasesAndTheirFindings) {
  XMEMORY_MANAGER m;
  ASSERT_TRUE(m.Init(2048, XMEMORY_MANAGER::kKey32, 0));
  m.Release(nullptr, false);  // no location set: nothing reported
  m.Release(std::malloc(8), true);  // not registered, no location: nothing
  EXPECT_EQ(m.Report().size(), 1u);

  m.SetReleaseLocation("units.cpp", 12);
  m.Release(nullptr, false);
  auto r = m.Report();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[1].find("Trying to free NULL pointer"), std::string::npos);
  EXPECT_NE(r[1].find("File: units.cpp"), std::string::npos);

  // Registered as an array and released as a single object, the pointer gives a mismatch finding,
  // yet its record is still removed and count and bytes return to 0.
  void* p = std::malloc(32);
  m.Track(p, 32, true, "map.cpp", 7);
  EXPECT_EQ(m.TrackedCount(), 1);
  EXPECT_EQ(m.TrackedBytes(), 32);
  m.Release(p, false);
  r = m.Report();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[2].find("allocated by new[] and is deallocated by delete"), std::string::npos);
  EXPECT_EQ(m.TrackedCount(), 0);
  EXPECT_EQ(m.TrackedBytes(), 0);

  // With a location set again, an unregistered pointer now gives a finding, unlike the first
  // unregistered release.
  m.SetReleaseLocation("game.cpp", 3);
  m.Release(std::malloc(4), false);
  r = m.Report();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NE(r[3].find("Memory allocation was not registered"), std::string::npos);
}

// Two threads register and release their own allocations at once while the
// main thread releases untracked memory: every record is found once and the
// counts come back to zero with no finding in the report.
TEST(MemoryTracker, TwoThreadsTrackAndReleaseWithoutLosingRecords) {
  XMEMORY_MANAGER m;
  ASSERT_TRUE(m.Init(2048, XMEMORY_MANAGER::kKey32, 0));
  auto work = [&m](bool array) {
    for (int round = 0; round < 200; ++round) {
      void* held[16];
      for (void*& p : held) {
        p = std::malloc(24);
        m.Track(p, 24, array, "t.cpp", round);
      }
      for (void* p : held) m.Release(p, array);
    }
  };
  std::thread a(work, false), b(work, true);
  // No release location is set in this test, so these untracked releases add no findings while the
  // threads work.
  for (int i = 0; i < 3000; ++i) m.Release(std::malloc(8), false);
  a.join();
  b.join();
  EXPECT_EQ(m.TrackedCount(), 0);
  EXPECT_EQ(m.TrackedBytes(), 0);
  EXPECT_EQ(m.Report().size(), 1u);
}

TEST(MemoryTracker, BucketOfUsesUnsigned32BitArithmetic) {
  const void* p = reinterpret_cast<const void*>(uintptr_t{0x1234});
  uint32_t v = 0x1234;
  // Worked: v is 4660, 4660 % 256 is 52, 52 * 0x50000 is 17039360, a multiple of 2048, so the
  // expected value is (17039360 - 4660) % 2048 = 1484; every operand is uint32_t, so larger values
  // wrap modulo 2^32.
  EXPECT_EQ(XMEMORY_MANAGER::BucketOf(p, 2048), ((v % 256u) * 0x50000u - v) % 2048u);
  // Even the all-ones pointer gives a bucket below 2048.
  EXPECT_LT(XMEMORY_MANAGER::BucketOf(reinterpret_cast<const void*>(~uintptr_t{0}), 2048), 2048u);
}

}  // namespace
