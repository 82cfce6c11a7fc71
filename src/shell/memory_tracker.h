// A debugging tracker for releases: every delete is checked against a table
// of registered allocations, and findings go to an in-memory report.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class XMEMORY_MANAGER {
public:
  enum KeyKind { kNoLookup = 1, kKey32 = 2, kKey16 = 3, kKey8 = 4, kNoLookup2 = 5 };

  XMEMORY_MANAGER() = default;
  ~XMEMORY_MANAGER();
  XMEMORY_MANAGER(const XMEMORY_MANAGER&) = delete;
  XMEMORY_MANAGER& operator=(const XMEMORY_MANAGER&) = delete;

  // Allocates the empty table; on success adds the report header and turns
  // tracking on.
  bool Init(int bucketCount, int keyKind, int keyOffset);
  // Checks the pointer against the table, reports what is wrong, frees it.
  void Release(void* p, bool array);
  // Frees every node (and, with the flag, its record) and the buckets.
  void Shutdown(bool freeRecords);

  // Registers an allocation, so its release is checked against its form.
  void Track(void* p, size_t size, bool array, const char* file, int line);
  // Where the next release happens; cleared by every release.
  void SetReleaseLocation(const char* file, int line);

  bool IsTracking() const { return tracking_.load(std::memory_order_relaxed); }
  int TrackedCount() const { return trackedCount_.load(); }
  long long TrackedBytes() const { return trackedBytes_.load(); }
  std::vector<std::string> Report() const;

  static uint32_t BucketOf(const void* p, int bucketCount);

private:
  struct Record {
    void* pointer;
    size_t size;
    bool array;
    const char* file;
    int line;
  };
  struct Node {
    Record* record;
    Node* next;
  };
  struct Bucket {
    Node* first = nullptr;
    Node* last = nullptr;
    int count = 0;
  };

  // A small spin lock; each guards one short, allocation-free step.
  struct alignas(64) SpinLock {
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
    void Lock();
    void Unlock() { flag.clear(std::memory_order_release); }
  };
  // Buckets are guarded in stripes, so releases of unrelated pointers on two
  // threads do not wait for each other.
  static constexpr int kStripes = 64;
  SpinLock& StripeOf(uint32_t bucket) { return stripes_[bucket % kStripes]; }
  void LockAllStripes();
  void UnlockAllStripes();

  // Report lines and nodes live in plain C memory, so the tracker never
  // re-enters itself through the allocation operators.
  void AddReportLine(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Reads and clears the release location.
  void TakeReleaseLocation(const char** file, int* line);

  Bucket* buckets_ = nullptr;
  int bucketCount_ = 0;
  int keyOffset_ = 0;
  int keyKind_ = kNoLookup;
  std::atomic<bool> tracking_{false};
  int indentation_ = 0;
  bool mute_ = false;
  char** report_ = nullptr;
  size_t reportCount_ = 0;
  size_t reportCapacity_ = 0;
  mutable SpinLock reportLock_;
  // The location is rare (nothing in the game sets it), so a flag lets every
  // other release skip its lock.
  SpinLock locationLock_;
  std::atomic<bool> locationSet_{false};
  const char* releaseFile_ = nullptr;
  int releaseLine_ = 0;
  std::atomic<int> trackedCount_{0};
  std::atomic<long long> trackedBytes_{0};
  SpinLock stripes_[kStripes];
};

// The process-wide tracker behind the global allocation operators.
XMEMORY_MANAGER& MemoryTracker();
