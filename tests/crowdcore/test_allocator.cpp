// Tests of MemoryAllocator: block sizes and alignment, counts, threads and reuse.

#include <mvkCore/MemoryAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using mvk::MemoryAllocator;

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char fill;
};

// Every block keeps what was written into it while the others are written and released.
void expectIntact(const std::vector<Block>& blocks) {
    for (const Block& block : blocks) {
        for (size_t i = 0; i < block.size; ++i) {
            ASSERT_EQ(block.bytes[i], block.fill) << "block of " << block.size << " bytes";
        }
    }
}

TEST(MemoryAllocator, BlocksOfEverySizeAreOwnAlignedAndCounted) {
    MemoryAllocator allocator("test");
    std::vector<Block> blocks;
    // Both sides of every size class boundary, the largest pooled size and beyond.
    for (size_t size = 0; size <= 600; ++size) {
        auto* bytes = static_cast<unsigned char*>(allocator.allocate(size));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 8, 0u);
        const auto fill = static_cast<unsigned char>(size * 7 + 1);
        std::memset(bytes, fill, size);
        blocks.push_back(Block{bytes, size, fill});
    }
    EXPECT_EQ(allocator.liveAllocations(), 601u);
    EXPECT_EQ(allocator.totalAllocations(), 601u);
    expectIntact(blocks);

    // Every other block back, then new ones of the same sizes into the freed room.
    std::vector<Block> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0) {
            allocator.deallocate(blocks[i].bytes);
        } else {
            kept.push_back(blocks[i]);
        }
    }
    for (size_t i = 0; i < blocks.size(); i += 2) {
        auto* bytes = static_cast<unsigned char*>(allocator.allocate(blocks[i].size));
        std::memset(bytes, 0xA5, blocks[i].size);
        kept.push_back(Block{bytes, blocks[i].size, 0xA5});
    }
    expectIntact(kept);
    EXPECT_EQ(allocator.liveAllocations(), 601u);
    EXPECT_EQ(allocator.totalAllocations(), 902u);

    allocator.deallocate(nullptr);
    for (const Block& block : kept) {
        allocator.deallocate(block.bytes);
    }
    EXPECT_EQ(allocator.liveAllocations(), 0u);

    // Usable again once everything went back.
    void* again = allocator.allocate(10);
    std::memset(again, 1, 10);
    EXPECT_EQ(allocator.liveAllocations(), 1u);
    allocator.deallocate(again);
    EXPECT_EQ(allocator.liveAllocations(), 0u);
}

TEST(MemoryAllocator, ThreadsSharingOneAllocatorKeepTheCountsAndTheirBytes) {
    MemoryAllocator allocator("shared");
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> damaged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&allocator, &damaged, t] {
            const auto fill = static_cast<unsigned char>(t + 1);
            std::vector<Block> held;
            for (int round = 0; round < kRounds; ++round) {
                const size_t size = static_cast<size_t>((round * 13 + t) % 300);
                auto* bytes = static_cast<unsigned char*>(allocator.allocate(size));
                std::memset(bytes, fill, size);
                held.push_back(Block{bytes, size, fill});
                if (round % 3 == 2) {
                    // Released out of order, while the other threads do the same.
                    const auto middle = held.begin() + static_cast<std::ptrdiff_t>(held.size() / 2);
                    allocator.deallocate(middle->bytes);
                    held.erase(middle);
                }
            }
            for (const Block& block : held) {
                for (size_t i = 0; i < block.size; ++i) {
                    damaged[t] += block.bytes[i] != fill ? 1 : 0;
                }
                allocator.deallocate(block.bytes);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(damaged[t], 0) << "thread " << t;
    }
    EXPECT_EQ(allocator.liveAllocations(), 0u);
    EXPECT_EQ(allocator.totalAllocations(), static_cast<uint64_t>(kThreads * kRounds));
}

// One thread makes blocks while another frees them as they come; the bytes and counts hold.
TEST(MemoryAllocator, BlocksFreedByAnotherThreadAsTheyComeAreCounted) {
    MemoryAllocator allocator("handed over");
    constexpr int kBlocks = 3000;
    std::mutex queueMutex;
    std::deque<Block> queue;
    int damaged = 0;
    std::thread freer([&] {
        int freed = 0;
        while (freed < kBlocks) {
            Block block{nullptr, 0, 0};
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                if (!queue.empty()) {
                    block = queue.front();
                    queue.pop_front();
                }
            }
            if (block.bytes == nullptr) {
                std::this_thread::yield();
                continue;
            }
            for (size_t i = 0; i < block.size; ++i) {
                damaged += block.bytes[i] != block.fill ? 1 : 0;
            }
            allocator.deallocate(block.bytes);
            ++freed;
        }
    });
    for (int i = 0; i < kBlocks; ++i) {
        const size_t size = static_cast<size_t>(i % 200);
        auto* bytes = static_cast<unsigned char*>(allocator.allocate(size));
        const auto fill = static_cast<unsigned char>(i);
        std::memset(bytes, fill, size);
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(Block{bytes, size, fill});
    }
    freer.join();
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(allocator.liveAllocations(), 0u);
    EXPECT_EQ(allocator.totalAllocations(), static_cast<uint64_t>(kBlocks));
}

// Blocks another thread gave back are the first the maker hands out again. Under the address
// sanitizer the allocator leaves every block to the heap, which holds freed blocks back.
TEST(MemoryAllocator, BlocksGivenBackByAnotherThreadAreReused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no pools under the address sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "no pools under the address sanitizer";
#endif
#endif
    MemoryAllocator allocator("reused");
    // Held throughout, so the maker's pool is never empty and keeps every region.
    void* keeper = allocator.allocate(8);
    std::vector<void*> made;
    for (int i = 0; i < 1000; ++i) {
        made.push_back(allocator.allocate(static_cast<size_t>(i % 200)));
    }
    std::thread([&] {
        for (void* bytes : made) {
            allocator.deallocate(bytes);
        }
    }).join();
    EXPECT_EQ(allocator.liveAllocations(), 1u);

    const std::set<void*> before(made.begin(), made.end());
    std::vector<void*> again;
    for (int i = 0; i < 1000; ++i) {
        again.push_back(allocator.allocate(static_cast<size_t>(i % 200)));
        EXPECT_EQ(before.count(again.back()), 1u) << "block " << i;
    }
    for (void* bytes : again) {
        allocator.deallocate(bytes);
    }
    allocator.deallocate(keeper);
    EXPECT_EQ(allocator.liveAllocations(), 0u);
}

}  // namespace
