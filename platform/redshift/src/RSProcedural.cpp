// The renderer core's procedurals: registered types, creation, the core's copies and purge.

#include <redshift/RSCore.h>
#include <redshift/RSProceduralRegistry.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <vector>

RSProcedural::RSProcedural(const RSProceduralInfo& info) : m_info(info) {}

RSProcedural::~RSProcedural() = default;

bool RSProcedural::PostCreateStepA() {
    return true;
}

bool RSProcedural::PostCreateStepB() {
    return true;
}

bool RSProcedural::PostCreateQuery(void*, void*, void*, void*) {
    return true;
}

void RSProcedural::SetTransforms(RSArray<RSMatrix4x4>&) {}

namespace {

struct TypeKey {
    uint32_t words[4];
    bool operator<(const TypeKey& other) const {
        return std::lexicographical_compare(words, words + 4, other.words, other.words + 4);
    }
};

struct ProceduralType {
    std::string name;
    RSProceduralFactory factory;
};

// The core's own copies of what a procedural was created from, in one allocation: this
// header, the block's bytes, then the name and its NUL. They outlive the procedural.
struct LiveProcedural {
    LiveProcedural* previous = nullptr;  // in creation order
    LiveProcedural* next = nullptr;
    RSProceduralInfo info{};
    RSProcedural* procedural = nullptr;

    // The block starts as aligned as a block of its own would.
    static constexpr size_t kHeader =
        (sizeof(RSProceduralInfo) + 3 * sizeof(void*) + alignof(std::max_align_t) - 1) /
        alignof(std::max_align_t) * alignof(std::max_align_t);

    // Throws std::bad_alloc.
    static LiveProcedural* make(const char* name, const void* block, uint64_t byteCount) {
        const size_t nameLength = std::strlen(name);
        if (byteCount > SIZE_MAX - kHeader - nameLength - 1) {
            throw std::bad_alloc();
        }
        const size_t bytes = static_cast<size_t>(byteCount);
        char* raw = static_cast<char*>(::operator new(kHeader + bytes + nameLength + 1));
        LiveProcedural* entry = new (raw) LiveProcedural();
        uint8_t* copy = reinterpret_cast<uint8_t*>(raw + kHeader);
        if (bytes != 0) {
            std::memcpy(copy, block, bytes);
        }
        char* nameCopy = raw + kHeader + bytes;
        std::memcpy(nameCopy, name, nameLength + 1);
        entry->info.name = nameCopy;
        // As an empty copy always was: no bytes, no address.
        entry->info.block = bytes != 0 ? copy : nullptr;
        entry->info.blockSize = byteCount;
        return entry;
    }
    static void destroy(LiveProcedural* entry) {
        entry->~LiveProcedural();
        ::operator delete(static_cast<void*>(entry));
    }
};
static_assert(sizeof(LiveProcedural) <= LiveProcedural::kHeader, "the header outgrew its room");

struct DestroyLive {
    void operator()(LiveProcedural* entry) const { LiveProcedural::destroy(entry); }
};
using LivePointer = std::unique_ptr<LiveProcedural, DestroyLive>;

// Live procedurals by address, each with its copies. Every procedural is looked up
// several times (made, checked by the plug-in, deleted): open addressing keeps a lookup to one
// array instead of a bucket and a node.
class AddressIndex {
  public:
    // Null when the address is not live.
    LiveProcedural* const* find(const RSProcedural* key) const {
        const size_t at = slotOf(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    void set(const RSProcedural* key, LiveProcedural* value) {
        const size_t found = slotOf(key);
        if (found != kNone) {
            slots_[found].value = value;
            return;
        }
        if ((used_ + 1) * 4 > slots_.size() * 3) {
            rehash();
        }
        size_t at = home(key);
        while (slots_[at].key != nullptr && slots_[at].key != tombstone()) {
            at = (at + 1) & (slots_.size() - 1);
        }
        used_ += slots_[at].key == nullptr ? 1 : 0;
        slots_[at] = Slot{key, value};
        ++live_;
    }
    bool erase(const RSProcedural* key) {
        const size_t at = slotOf(key);
        if (at == kNone) {
            return false;
        }
        slots_[at].key = tombstone();
        if (--live_ == 0) {
            // Everything was purged: start the next translation without the tombstones.
            std::fill(slots_.begin(), slots_.end(), Slot());
            used_ = 0;
        }
        return true;
    }

  private:
    struct Slot {
        const RSProcedural* key = nullptr;
        LiveProcedural* value = nullptr;
    };
    static constexpr size_t kNone = SIZE_MAX;
    // The address of a static byte: never that of a procedural.
    static const RSProcedural* tombstone() {
        static const char marker = 0;
        return reinterpret_cast<const RSProcedural*>(&marker);
    }
    size_t home(const RSProcedural* key) const {
        const uint64_t mixed = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> 32) & (slots_.size() - 1);
    }
    size_t slotOf(const RSProcedural* key) const {
        if (slots_.empty() || key == nullptr || key == tombstone()) {
            return kNone;
        }
        for (size_t at = home(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].key == key) {
                return at;
            }
            if (slots_[at].key == nullptr) {
                return kNone;
            }
        }
    }
    void rehash() {
        size_t size = 16;
        while (size * 3 < (live_ + 1) * 8) {
            size *= 2;
        }
        std::vector<Slot> old(size);
        old.swap(slots_);
        used_ = 0;
        live_ = 0;
        for (const Slot& slot : old) {
            if (slot.key != nullptr && slot.key != tombstone()) {
                set(slot.key, slot.value);
            }
        }
    }

    std::vector<Slot> slots_;  // a power of two long, at most three quarters used
    size_t used_ = 0;          // live slots and tombstones
    size_t live_ = 0;
};

struct Registry {
    ~Registry() {
        while (first != nullptr) {
            LiveProcedural* next = first->next;
            LiveProcedural::destroy(first);
            first = next;
        }
    }
    void link(LiveProcedural* entry) {
        entry->previous = last;
        (last != nullptr ? last->next : first) = entry;
        last = entry;
        ++liveCount;
    }
    void unlink(LiveProcedural* entry) {
        (entry->previous != nullptr ? entry->previous->next : first) = entry->next;
        (entry->next != nullptr ? entry->next->previous : last) = entry->previous;
        entry->previous = entry->next = nullptr;
        --liveCount;
    }

    std::recursive_mutex mutex;
    std::map<TypeKey, ProceduralType> types;
    // Creation order for listing, and an index so that deleting thousands stays linear.
    LiveProcedural* first = nullptr;
    LiveProcedural* last = nullptr;
    uint64_t liveCount = 0;
    AddressIndex liveIndex;
    bool refuse = false;
    uint64_t newCalls = 0;
    uint64_t created = 0;
    uint64_t invalidDeletes = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

TypeKey keyOf(const RSProceduralTypeId& id) {
    return TypeKey{{id.words[0], id.words[1], id.words[2], id.words[3]}};
}

}  // namespace

bool RS_RegisterProceduralType(const RSProceduralTypeId& id, const std::string& typeName,
                               RSProceduralFactory factory) {
    if (!factory) {
        return false;
    }
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.types[keyOf(id)] = ProceduralType{typeName, std::move(factory)};
    return true;
}

bool RS_UnregisterProceduralType(const RSProceduralTypeId& id) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.types.erase(keyOf(id)) != 0;
}

void RS_ClearProceduralTypes() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.types.clear();
}

bool RS_IsProceduralTypeRegistered(const RSProceduralTypeId& id) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.types.count(keyOf(id)) != 0;
}

std::string RS_ProceduralTypeName(const RSProceduralTypeId& id) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const auto found = state.types.find(keyOf(id));
    return found != state.types.end() ? found->second.name : std::string();
}

RSProcedural* RS_Procedural_New(const char* name, uint32_t id0, uint32_t id1, uint32_t id2,
                                uint32_t id3, uint64_t byteCount, const void* block) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.newCalls;
    if (state.refuse || (block == nullptr && byteCount != 0)) {
        return nullptr;
    }
    const auto type = state.types.find(TypeKey{{id0, id1, id2, id3}});
    if (type == state.types.end()) {
        return nullptr;
    }
    // Nothing may escape into the caller, which is plain C as far as we know.
    try {
        LivePointer entry(LiveProcedural::make(name != nullptr ? name : "", block, byteCount));
        entry->info.typeId[0] = id0;
        entry->info.typeId[1] = id1;
        entry->info.typeId[2] = id2;
        entry->info.typeId[3] = id3;
        // Copied so that a factory may re-register types while it runs.
        const RSProceduralFactory factory = type->second.factory;
        entry->procedural = factory(entry->info);
        if (entry->procedural == nullptr) {
            return nullptr;
        }
        RSProcedural* procedural = entry->procedural;
        state.liveIndex.set(procedural, entry.get());
        state.link(entry.release());
        ++state.created;
        return procedural;
    } catch (...) {
        return nullptr;
    }
}

void RS_Procedural_Delete(RSProcedural* procedural) {
    if (procedural == nullptr) {
        return;
    }
    LivePointer entry;
    {
        Registry& state = registry();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        LiveProcedural* const* found = state.liveIndex.find(procedural);
        if (found == nullptr) {
            ++state.invalidDeletes;
            return;
        }
        entry.reset(*found);
        state.unlink(entry.get());
        state.liveIndex.erase(procedural);
    }
    delete entry->procedural;
}

std::vector<RSProcedural*> RS_LiveProcedurals() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    std::vector<RSProcedural*> result;
    result.reserve(state.liveCount);
    for (const LiveProcedural* entry = state.first; entry != nullptr; entry = entry->next) {
        result.push_back(entry->procedural);
    }
    return result;
}

uint64_t RS_LiveProceduralCount() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.liveCount;
}

bool RS_IsLiveProcedural(const RSProcedural* procedural) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.liveIndex.find(procedural) != nullptr;
}

uint64_t RS_ProceduralNewCallCount() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.newCalls;
}

uint64_t RS_ProceduralCreatedCount() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.created;
}

uint64_t RS_InvalidProceduralDeleteCount() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.invalidDeletes;
}

void RS_SetRefuseProceduralNew(bool refuse) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.refuse = refuse;
}

bool RS_RefusesProceduralNew() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.refuse;
}
