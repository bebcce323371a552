#pragma once

// Live-instance counters at the price of a plain add. Value classes are made and dropped by the
// million, and one shared atomic per kind made every copy a locked read-modify-write. Each thread
// counts into a block of its own instead; a reader sums every block under the lock. A block
// outlives its thread (a value made on one thread may die on another, so a block can hold a
// negative count), and the next new thread takes it over, counts and all, so the sum stays exact
// and the blocks stay as many as the threads alive at once.

#include <atomic>
#include <cstdint>
#include <mutex>

namespace mayastub::detail {

struct TallyBlock {
    static constexpr int kKinds = 8;
    // Written by its thread only; atomic so that a reader on another thread sees whole values.
    std::atomic<int64_t> count[kKinds] = {};
    TallyBlock* next = nullptr;
    bool taken = false;
};

inline void tallyAdd(TallyBlock& block, int kind, int64_t delta) {
    std::atomic<int64_t>& c = block.count[kind];
    c.store(c.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

class Tally {
  public:
    TallyBlock* claim() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (TallyBlock* b = m_blocks; b; b = b->next)
            if (!b->taken) {
                b->taken = true;
                return b;
            }
        TallyBlock* b = new TallyBlock();
        b->taken = true;
        b->next = m_blocks;
        m_blocks = b;
        return b;
    }
    void release(TallyBlock* block) {
        std::lock_guard<std::mutex> lock(m_mutex);
        block->taken = false;
    }
    // For a thread whose block went back already (thread-exit destructors that run after it).
    void addLate(int kind, int64_t delta) {
        m_late[kind].fetch_add(delta, std::memory_order_relaxed);
    }
    int64_t sum(int kind) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int64_t total = m_late[kind].load(std::memory_order_relaxed);
        for (TallyBlock* b = m_blocks; b; b = b->next)
            total += b->count[kind].load(std::memory_order_relaxed);
        return total;
    }

  private:
    std::mutex m_mutex;
    TallyBlock* m_blocks = nullptr;
    std::atomic<int64_t> m_late[TallyBlock::kKinds] = {};
};

// Fast thread-local access inside a shared library that the executable loads at start.
#if defined(__ELF__)
#define MAYASTUB_TLS_FAST __attribute__((tls_model("initial-exec")))
#else
#define MAYASTUB_TLS_FAST
#endif

// One library's counters; Owner only tells the libraries' counters apart.
template <class Owner>
class LiveTally {
  public:
    static void add(int kind, int64_t delta) {
        if (TallyBlock* b = t_block)
            tallyAdd(*b, kind, delta);
        else
            addSlow(kind, delta);
    }
    static int64_t live(int kind) { return blocks().sum(kind); }

  private:
    // Never destroyed: values in other libraries' statics are still counted at exit.
    static Tally& blocks() {
        static Tally* t = new Tally();
        return *t;
    }
    struct BlockReturn {
        ~BlockReturn() {
            if (t_block)
                blocks().release(t_block);
            t_block = nullptr;
            t_done = true;
        }
    };
    // Out of line: the fast path stays a few instructions in every constructor.
    [[gnu::noinline]] static void addSlow(int kind, int64_t delta) {
        if (t_done) {
            blocks().addLate(kind, delta);
            return;
        }
        // Made once per thread: its destructor hands the block back when the thread ends.
        static thread_local BlockReturn giveBack;
        (void)&giveBack;
        t_block = blocks().claim();
        tallyAdd(*t_block, kind, delta);
    }

    static inline thread_local TallyBlock* t_block MAYASTUB_TLS_FAST = nullptr;
    // Set once the block went back: later thread-exit destructors count into the late sums.
    static inline thread_local bool t_done MAYASTUB_TLS_FAST = false;
};

}  // namespace mayastub::detail
