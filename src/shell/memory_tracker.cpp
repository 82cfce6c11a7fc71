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

uint32_t XMEMORY_MANAGER::BucketOf(const void* p, int bucketCount) {
  uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
  return ((v % 256u) * 0x50000u - v) % static_cast<uint32_t>(bucketCount);
}

void XMEMORY_MANAGER::Lock() {
  while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void XMEMORY_MANAGER::Unlock() { busy_.clear(std::memory_order_release); }

bool XMEMORY_MANAGER::Init(int bucketCount, int keyKind, int keyOffset) {
  if (bucketCount <= 0) return false;
  Lock();
  buckets_ = static_cast<Bucket*>(std::calloc(static_cast<size_t>(bucketCount), sizeof(Bucket)));
  bool ok = buckets_ != nullptr;
  if (ok) {
    bucketCount_ = bucketCount;
    keyKind_ = keyKind;
    keyOffset_ = keyOffset;
    AddReportLine("XMEMORY_MANAGER Report -------------------------------------------\n\n");
  }
  trackedCount_ = 0;
  trackedBytes_ = 0;
  Unlock();
  tracking_.store(ok);
  return ok;
}

void XMEMORY_MANAGER::AddReportLine(const char* fmt, ...) {
  if (mute_) return;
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
  if (reportCount_ == reportCapacity_) {
    size_t cap = reportCapacity_ ? reportCapacity_ * 2 : 16;
    char** grown = static_cast<char**>(std::realloc(report_, cap * sizeof(char*)));
    if (!grown) { std::free(line); return; }
    report_ = grown;
    reportCapacity_ = cap;
  }
  report_[reportCount_++] = line;
}

void XMEMORY_MANAGER::SetReleaseLocation(const char* file, int line) {
  Lock();
  releaseFile_ = file;
  releaseLine_ = line;
  Unlock();
}

void XMEMORY_MANAGER::Track(void* p, size_t size, bool array, const char* file, int line) {
  if (!tracking_.load() || !p) return;
  auto* rec = static_cast<Record*>(std::malloc(sizeof(Record)));
  auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
  if (!rec || !node) { std::free(rec); std::free(node); return; }
  *rec = Record{p, size, array, file, line};
  Lock();
  Bucket& b = buckets_[BucketOf(p, bucketCount_)];
  *node = Node{rec, nullptr};
  if (b.last) b.last->next = node; else b.first = node;
  b.last = node;
  ++b.count;
  ++trackedCount_;
  trackedBytes_ += static_cast<long long>(size);
  Unlock();
}

void XMEMORY_MANAGER::Release(void* p, bool array) {
  if (t_inside || !tracking_.load(std::memory_order_relaxed)) {
    std::free(p);
    return;
  }
  t_inside = true;
  Lock();
  const char* file = releaseFile_;
  int line = releaseLine_;
  if (!p) {
    if (file) {
      AddReportLine("ERROR\n{\n\tAction: Deallocating memory\n\tInformation: Trying to free NULL pointer\n"
                    "\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n}\n", file, line);
    }
    releaseFile_ = nullptr;
    releaseLine_ = 0;
    Unlock();
    t_inside = false;
    return;
  }
  Record* found = nullptr;
  Node* prev = nullptr;
  Node* node = nullptr;
  Bucket* bucket = nullptr;
  if (keyKind_ != kNoLookup && keyKind_ != kNoLookup2 && buckets_) {
    bucket = &buckets_[BucketOf(p, bucketCount_)];
    for (node = bucket->first; node; prev = node, node = node->next) {
      if (node->record->pointer == p) { found = node->record; break; }
    }
  }
  const unsigned long address = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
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
    --trackedCount_;
    trackedBytes_ -= static_cast<long long>(found->size);
    if (prev) prev->next = node->next; else bucket->first = node->next;
    if (bucket->last == node) bucket->last = prev;
    --bucket->count;
    std::free(found);
    std::free(node);
  } else if (file) {
    AddReportLine("WARNING\n{\n\tAction: Deallocating memory\n\tInformation: Memory allocation was not registered\n"
                  "\tDeallocation\n\t{\n\t\tFile: %s\n\t\tLine: %d\n\t}\n\tPointer: %08lx\n}\n", file, line, address);
  }
  releaseFile_ = nullptr;
  releaseLine_ = 0;
  Unlock();
  t_inside = false;
}

void XMEMORY_MANAGER::Shutdown(bool freeRecords) {
  tracking_.store(false);
  Lock();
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
  for (size_t i = 0; i < reportCount_; ++i) std::free(report_[i]);
  std::free(report_);
  report_ = nullptr;
  reportCount_ = reportCapacity_ = 0;
  Unlock();
}

std::vector<std::string> XMEMORY_MANAGER::Report() const {
  auto* self = const_cast<XMEMORY_MANAGER*>(this);
  // Copy under the lock; the copy itself allocates, so release re-entry is
  // kept out by the thread flag.
  bool wasInside = t_inside;
  t_inside = true;
  self->Lock();
  std::vector<std::string> out(report_, report_ + reportCount_);
  self->Unlock();
  t_inside = wasInside;
  return out;
}

XMEMORY_MANAGER& MemoryTracker() {
  // Built on first use (the first allocation) and never destroyed: memory is
  // still released after static destruction has begun.
  static XMEMORY_MANAGER* tracker = [] {
    void* raw = std::malloc(sizeof(XMEMORY_MANAGER));
    auto* t = new (raw) XMEMORY_MANAGER();
    t->Init(2048, XMEMORY_MANAGER::kKey32, 0);
    return t;
  }();
  return *tracker;
}
