#include <redshift/RSCore.h>
#include <redshift/RSProceduralRegistry.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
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

// The core's own copies of what a procedural was created from; they outlive the procedural.
struct LiveProcedural {
    std::string name;
    std::vector<uint8_t> block;
    RSProceduralInfo info;
    RSProcedural* procedural = nullptr;
};

struct Registry {
    std::recursive_mutex mutex;
    std::map<TypeKey, ProceduralType> types;
    // Creation order for listing, and an index so that deleting thousands stays linear.
    std::map<uint64_t, std::unique_ptr<LiveProcedural>> live;
    std::unordered_map<const RSProcedural*, uint64_t> liveIndex;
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
        std::unique_ptr<LiveProcedural> entry(new LiveProcedural());
        entry->name = name != nullptr ? name : "";
        const uint8_t* bytes = static_cast<const uint8_t*>(block);
        entry->block.assign(bytes, bytes + byteCount);
        entry->info.name = entry->name.c_str();
        entry->info.typeId[0] = id0;
        entry->info.typeId[1] = id1;
        entry->info.typeId[2] = id2;
        entry->info.typeId[3] = id3;
        entry->info.block = entry->block.data();
        entry->info.blockSize = byteCount;
        // Copied so that a factory may re-register types while it runs.
        const RSProceduralFactory factory = type->second.factory;
        entry->procedural = factory(entry->info);
        if (entry->procedural == nullptr) {
            return nullptr;
        }
        RSProcedural* procedural = entry->procedural;
        const uint64_t sequence = state.created;
        state.liveIndex[procedural] = sequence;
        state.live.emplace(sequence, std::move(entry));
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
    std::unique_ptr<LiveProcedural> entry;
    {
        Registry& state = registry();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        const auto found = state.liveIndex.find(procedural);
        if (found == state.liveIndex.end()) {
            ++state.invalidDeletes;
            return;
        }
        const auto slot = state.live.find(found->second);
        entry = std::move(slot->second);
        state.live.erase(slot);
        state.liveIndex.erase(found);
    }
    delete entry->procedural;
}

std::vector<RSProcedural*> RS_LiveProcedurals() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    std::vector<RSProcedural*> result;
    result.reserve(state.live.size());
    for (const auto& entry : state.live) {
        result.push_back(entry.second->procedural);
    }
    return result;
}

uint64_t RS_LiveProceduralCount() {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.live.size();
}

bool RS_IsLiveProcedural(const RSProcedural* procedural) {
    Registry& state = registry();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.liveIndex.count(procedural) != 0;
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
