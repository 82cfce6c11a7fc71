/*
 * Checks each release against a striped hash table of registered allocations and collects findings
 * as text lines. Track appends a record to the bucket BucketOf picks, under that bucket's stripe
 * lock. Release unlinks the record under the same lock, compares the allocation and release forms,
 * and reports mismatches or unregistered pointers. Init must succeed before either acts, and
 * Shutdown turns tracking off before freeing the table and the report.
 */
#include "shell/memory_tracker.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// A thread inside the tracker frees directly when it re-enters.
thread_local bool t_inside = false;
}  // namespace

XMEMORY_MANAGER::~XMEMORY_MANAGER() { Shutdown(true); }

// Keeps only the low 32 bits of the address, and the subtraction wraps as unsigned. For 2048
// buckets, 0x1000 gives (0 - 4096) wrapped, which is 0 modulo 2048. 0x1001 gives 327680 - 4097 =
// 323583, which lands in bucket 2047.
uint32_t XMEMORY_MANAGER::BucketOf(const void* p, int bucketCount) {
  uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
  return ((v % 256u) * 0x50000u - v) % static_cast<uint32_t>(bucketCount);
}

void XMEMORY_MANAGER::SpinLock::Lock() {
  while (flag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

// Takes every stripe in array order. Track and Release each hold at most one stripe at a time, so
// they cannot deadlock with this.
void XMEMORY_MANAGER::LockAllStripes() {
  for (SpinLock& s : stripes_) s.Lock();
}

void XMEMORY_MANAGER::UnlockAllStripes() {
  for (SpinLock& s : stripes_) s.Unlock();
}

// A non-positive count fails before any state is touched. The table is replaced while all stripes
// are held, and tracking_ is set only afterwards, so Track never sees tracking on before the table
// exists.
bool XMEMORY_MANAGER::Init(int bucketCount, int keyKind, int keyOffset) {
  if (bucketCount <= 0) return false;
  LockAllStripes();
  buckets_ = static_cast<Bucket*>(std::calloc(static_cast<size_t>(bucketCount), sizeof(Bucket)));
  bool ok = buckets_ != nullptr;
  if (ok) {
    bucketCount_ = bucketCount;
    keyKind_ = keyKind;
    keyOffset_ = keyOffset;
    AddReportLine("XMEMORY_MANAGER Report -------------------------------------------\n\n");
  }
  trackedCount_.store(0);
  trackedBytes_.store(0);
  UnlockAllStripes();
  tracking_.store(ok);
  return ok;
}

// Formatting and the tab prefix happen before the lock is taken, so the lock covers only the
// append. Text past the 1024-byte buffer is cut short, and when muted or out of memory the line is
// dropped.
void XMEMORY_MANAGER::AddReportLine(const char* fmt, ...) {
  char body[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(body, sizeof body, fmt, ap);
  va_end(ap);
  size_t len = static_cast<size_t>(indentation_) + std::strlen(body);
  char* line = static_cast<char*>(std::malloc(len + 1));
  if (!line) return;
  std::memset(line, '\t', static_cast<size_t>(indentation_));
  std::strcpy(line + indentation_, body);
  reportLock_.Lock();
  if (mute_) {
    reportLock_.Unlock();
    std::free(line);
    return;
  }
  // Grows the pointer array by doubling from 16 (16, 32, 64...). A failed realloc leaves the old
  // array and its lines intact.
  if (reportCount_ == reportCapacity_) {
    size_t cap = reportCapacity_ ? reportCapacity_ * 2 : 16;
    char** grown = static_cast<char**>(std::realloc(report_, cap * sizeof(char*)));
    if (!grown) {
      reportLock_.Unlock();
      std::free(line);
      return;
    }
    report_ = grown;
    reportCapacity_ = cap;
  }
  report_[reportCount_++] = line;
  reportLock_.Unlock();
}

void XMEMORY_MANAGER::SetReleaseLocation(const char* file, int line) {
  locationLock_.Lock();
  releaseFile_ = file;
  releaseLine_ = line;
  locationSet_.store(file != nullptr, std::memory_order_release);
  locationLock_.Unlock();
}

void XMEMORY_MANAGER::TakeReleaseLocation(const char** file, int* line) {
  *file = nullptr;
  *line = 0;
  // This is checked without the lock, so a release with no pending location returns at once.
  // Reading also clears the location, so one location is reported by at most one release.
  if (!locationSet_.load(std::memory_order_acquire)) return;
  locationLock_.Lock();
  *file = releaseFile_;
  *line = releaseLine_;
  releaseFile_ = nullptr;
  releaseLine_ = 0;
  locationSet_.store(false, std::memory_order_release);
  locationLock_.Unlock();
}

// Does nothing while tracking is off or for a null pointer. If either malloc fails, the allocation
// simply goes untracked. Records are appended at the bucket's tail.
void XMEMORY_MANAGER::Track(void* p, size_t size, bool array, const char* file, int line) {
  if (!tracking_.load() || !p) return;
  auto* rec = static_cast<Record*>(std::malloc(sizeof(Record)));
  auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
  if (!rec || !node) { std::free(rec); std::free(node); return; }
  *rec = Record{p, size, array, file, line};
  *node = Node{rec, nullptr};
  const uint32_t index = BucketOf(p, bucketCount_);
  SpinLock& stripe = StripeOf(index);
  stripe.Lock();
  Bucket& b = buckets_[index];
  if (b.last) b.last->next = node; else b.first = node;
  b.last = node;
  ++b.count;
  stripe.Unlock();
  trackedBytes_.fetch_add(static_cast<long long>(size));
  // Counted last: a release that sees the count finds the node.
  trackedCount_.fetch_add(1, std::memory_order_release);
}

// Frees at once when re-entered on this thread or when tracking is off. Otherwise the pending
// location is consumed and the node is unlinked under its stripe lock, then freed after unlocking.
// The record lives until its fields have been reported.
void XMEMORY_MANAGER::Release(void* p, bool array) {
  if (t_inside || !tracking_.load(std::memory_order_relaxed)) {
    std::free(p);
    return;
  }
  const char* file;
  int line;
  TakeReleaseLocation(&file, &line);
  // Nothing tracked and nowhere to report from: the common case takes no lock.
  const bool lookup = keyKind_ != kNoLookup && keyKind_ != kNoLookup2 &&
                      trackedCount_.load(std::memory_order_acquire) != 0;
  // With no location and no lookup there is nothing to report. With a location but no lookup, the
  // release falls through and is reported as unregistered.
  if (!file && (!p || !lookup)) {
    std::free(p);
    return;
  }
  t_inside = true;
  if (!p) {
    AddReportLine("ERROR\n{\n\tAction: Deallocating memory\n\tInformation: Trying to free NULL pointer\n"
                  "\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n}\n", file, line);
    t_inside = false;
    return;
  }
  const unsigned long address = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
  Record* found = nullptr;
  if (lookup) {
    const uint32_t index = BucketOf(p, bucketCount_);
    SpinLock& stripe = StripeOf(index);
    stripe.Lock();
    Bucket* bucket = &buckets_[index];
    Node* prev = nullptr;
    Node* node = bucket->first;
    for (; node; prev = node, node = node->next) {
      if (node->record->pointer == p) { found = node->record; break; }
    }
    if (found) {
      if (prev) prev->next = node->next; else bucket->first = node->next;
      if (bucket->last == node) bucket->last = prev;
      --bucket->count;
    }
    stripe.Unlock();
    if (found) {
      std::free(node);
      trackedCount_.fetch_sub(1);
      trackedBytes_.fetch_sub(static_cast<long long>(found->size));
    }
  }
  std::free(p);
  if (found) {
    if (found->array && !array) {
      AddReportLine("WARNING\n{\n\tAction: deallocating memory\n\tInformation: Memory was allocated by new[] and is deallocated by delete\n"
                    "\tAllocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n"
                    "\tPointer: %08lx\n\tSize:%d\n}\n",
                    found->file ? found->file : "", found->line, file ? file : "", line, address, static_cast<int>(found->size));
    } else if (!found->array && array) {
      AddReportLine("WARNING\n{\n\tAction: deallocating memory\n\tInformation: Memory was allocated by new and is deallocated by delete[]\n"
                    "\tAllocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n"
                    "\tPointer: %08lx\n\tSize:%d\n}\n",
                    found->file ? found->file : "", found->line, file ? file : "", line, address, static_cast<int>(found->size));
    }
    std::free(found);
  } else if (file) {
    AddReportLine("WARNING\n{\n\tAction: Deallocating memory\n\tInformation: Memory allocation was not registered\n"
                  "\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n\tPointer: %08lx\n}\n", file, line, address);
  }
  t_inside = false;
}

// Tracking goes off first, so new Track and Release calls take their early exits. Without
// freeRecords only the nodes and buckets are freed, and the records stay allocated.
void XMEMORY_MANAGER::Shutdown(bool freeRecords) {
  tracking_.store(false);
  LockAllStripes();
  if (buckets_) {
    for (int i = 0; i < bucketCount_; ++i) {
      for (Node* n = buckets_[i].first; n;) {
        Node* next = n->next;
        if (freeRecords) std::free(n->record);
        std::free(n);
        n = next;
      }
    }
    std::free(buckets_);
    buckets_ = nullptr;
  }
  bucketCount_ = 0;
  trackedCount_.store(0);
  trackedBytes_.store(0);
  UnlockAllStripes();
  reportLock_.Lock();
  for (size_t i = 0; i < reportCount_; ++i) std::free(report_[i]);
  std::free(report_);
  report_ = nullptr;
  reportCount_ = reportCapacity_ = 0;
  reportLock_.Unlock();
}

std::vector<std::string> XMEMORY_MANAGER::Report() const {
  // Copy under the lock; the copy itself allocates, so release re-entry is
  // kept out by the thread flag.
  bool wasInside = t_inside;
  t_inside = true;
  reportLock_.Lock();
  std::vector<std::string> out(report_, report_ + reportCount_);
  reportLock_.Unlock();
  t_inside = wasInside;
  return out;
}

XMEMORY_MANAGER& MemoryTracker() {
  // Built on first use (the first allocation) and never destroyed: memory is
  // still released after static destruction has begun.
  static XMEMORY_MANAGER* tracker = [] {
    // Placement new into malloc memory keeps construction out of the allocation operators the
    // tracker sits behind. The tracker starts with 2048 buckets, kKey32 keys and key offset 0.
    void* raw = std::malloc(sizeof(XMEMORY_MANAGER));
    auto* t = new (raw) XMEMORY_MANAGER();
    t->Init(2048, XMEMORY_MANAGER::kKey32, 0);
    return t;
  }();
  return *tracker;
}
