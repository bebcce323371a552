// The procedural parameter block: its item sequence, sizing, writing and both readers.

#include "ProceduralParameterBlock.h"

#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "ByteStream.h"

namespace mvk {
namespace redshiftplugin {

namespace {

// The block's item sequence, written down once. Sizing, writing, the trusting reader and the
// checking reader (with or without the item lister) all walk it, so they cannot drift apart.
// Each op's flag() hands back the raw byte it saw, and the conditions test those bytes exactly.
template <class Op, class Record>
void walkBlock(Op& op, Record& r) {
    using K = BlockItemKind;
    op.value("version", r.version, K::U8);
    op.string("crowdFields", r.crowdFields);
    op.string("cacheName", r.cacheName);
    op.string("cacheFileDir", r.cacheFileDir);
    op.string("characterFiles", r.characterFiles);
    op.string("dirmap", r.dirmap);
    op.string("shadingNamespaces", r.shadingNamespaces);
    op.string("proxyShadingEngine", r.proxyShadingEngine);
    op.map("shadingEngineNames", r.shadingEngineNames);
    op.value("frame", r.frame, K::F32);
    op.value("objectIDBase", r.objectIDBase, K::I32);
    op.value("objectIDMode", r.objectIDMode, K::I32);
    if (op.flag("motionBlur", r.motionBlur) == 1) {
        op.value("motionBlurStart", r.motionBlurStart, K::F32);
        op.value("motionBlurWindowSize", r.motionBlurWindowSize, K::F32);
        op.value("motionBlurSamples", r.motionBlurSamples, K::U32);
    }
    op.floats("proxyWorldMatrix", r.proxyWorldMatrix, K::Matrix);
    op.floats("proxyWorldInverseMatrix", r.proxyWorldInverseMatrix, K::Matrix);
    bool perspectiveFrustum = false;
    if (op.flag("enableFrustumCulling", r.enableFrustumCulling) == 1) {
        // Any byte but 0 counts as orthographic.
        if (op.flag("cameraIsOrtho", r.cameraIsOrtho) == 0) {
            perspectiveFrustum = true;
            op.value("frustumMargin", r.frustumMargin, K::F32);
            op.value("cameraMargin", r.cameraMargin, K::F32);
            op.floats("cameraMatrixA", r.cameraMatrixA, K::Matrix);
            op.floats("cameraMatrixB", r.cameraMatrixB, K::Matrix);
        }
    }
    if (op.flag("enableLOD", r.enableLOD) == 1 || perspectiveFrustum) {
        op.floats("cameraLocalPosition", r.cameraLocalPosition, K::Vector3);
    }
    op.value("renderEntityFraction", r.renderEntityFraction, K::F32);
    op.value("geometryTag", r.geometryTag, K::I32);
    op.flag("instancingEnabled", r.instancingEnabled);
    op.value("logLevel", r.logLevel, K::I32);
    op.flag("enableLayout", r.enableLayout);
    op.string("layoutFile", r.layoutFile);
    op.string("terrainFile", r.terrainFile);
    op.flag("primaryVisibility", r.primaryVisibility);
    op.flag("castsShadows", r.castsShadows);
    op.flag("receiveShadows", r.receiveShadows);
    op.flag("visibleInReflections", r.visibleInReflections);
    op.flag("visibleInRefractions", r.visibleInRefractions);
    op.flag("rsEnableTesselation", r.rsEnableTesselation);
    op.value("rsSubdivisionRule", r.rsSubdivisionRule, K::I16);
    op.flag("rsScreenSpaceAdaptive", r.rsScreenSpaceAdaptive);
    op.flag("rsSmoothSubdiv", r.rsSmoothSubdiv);
    op.value("rsMinEdgeLength", r.rsMinEdgeLength, K::F32);
    op.value("rsMaxSubdivisions", r.rsMaxSubdivisions, K::I32);
    op.value("rsOutOfFrustumFactor", r.rsOutOfFrustumFactor, K::F32);
    op.flag("rsEnableMatte", r.rsEnableMatte);
    op.flag("rsMatteShowBackground", r.rsMatteShowBackground);
    op.value("rsMatteAlpha", r.rsMatteAlpha, K::F32);
}

constexpr const char* kLastItem = "rsMatteAlpha";
constexpr const char* kEndOfBlock = "end of block";

struct SizeOp {
    uint64_t size = 0;

    template <class T>
    void value(const char*, const T&, BlockItemKind) {
        size += sizeof(T);
    }
    uint8_t flag(const char*, const bool& field) {
        size += 1;
        return field ? 1 : 0;
    }
    void string(const char*, const std::string& field) { size += field.size() + 1; }
    template <size_t N>
    void floats(const char*, const float (&)[N], BlockItemKind) {
        size += N * sizeof(float);
    }
    void map(const char*, const ShadingEngineNameMap& field) {
        size += sizeof(uint64_t);
        for (const auto& entry : field) {
            size += entry.first.size() + entry.second.size() + 2;
        }
    }
};

struct WriteOp {
    uint8_t* at;

    template <class T>
    void value(const char*, const T& field, BlockItemKind) {
        at = bytes::put(at, field);
    }
    uint8_t flag(const char*, const bool& field) {
        const uint8_t byte = field ? 1 : 0;
        *at++ = byte;
        return byte;
    }
    void string(const char*, const std::string& field) { at = bytes::putString(at, field); }
    template <size_t N>
    void floats(const char*, const float (&field)[N], BlockItemKind) {
        if (bytes::kHostIsLittleEndian) {
            at = bytes::putBytes(at, field, sizeof field);
        } else {
            for (size_t i = 0; i < N; ++i) {
                at = bytes::put(at, field[i]);
            }
        }
    }
    void map(const char*, const ShadingEngineNameMap& field) {
        at = bytes::put(at, static_cast<uint64_t>(field.size()));
        for (const auto& entry : field) {
            at = bytes::putString(at, entry.first);
            at = bytes::putString(at, entry.second);
        }
    }
};

// String lengths for the trusting reader: found by the NUL, as the procedural side does.
struct LengthsByNul {
    size_t next(const ByteStream& in) { return in.stringLength(); }
};

// String lengths the checking pass already found, in block order, so a checked read scans each
// string once.
constexpr size_t kKeptLengths = 160;

struct KeptLengths {
    size_t lengths[kKeptLengths];
    size_t count = 0;
    size_t used = 0;

    void keep(size_t length) {
        if (count < kKeptLengths) {
            lengths[count] = length;
        }
        ++count;
    }
    size_t next(const ByteStream& in) {
        const size_t i = used++;
        return i < kKeptLengths ? lengths[i] : in.stringLength();
    }
};

template <class Lengths>
struct TrustingReadOp {
    ByteStream& in;
    Lengths& lengths;

    template <class T>
    void value(const char*, T& field, BlockItemKind) {
        in.readValue(field);
    }
    // The record keeps a true bool; the condition sees the byte as it was.
    uint8_t flag(const char*, bool& field) {
        const uint8_t byte = in.readByte();
        field = byte != 0;
        return byte;
    }
    void string(const char*, std::string& field) {
        const size_t length = lengths.next(in);
        field.assign(in.skipString(length), length);
    }
    template <size_t N>
    void floats(const char*, float (&field)[N], BlockItemKind) {
        if (bytes::kHostIsLittleEndian) {
            std::memcpy(field, in.readBytes(sizeof field), sizeof field);
        } else {
            for (size_t i = 0; i < N; ++i) {
                in.readValue(field[i]);
            }
        }
    }
    // Merges into what the map holds: a key present in both takes the block's value, and a key
    // repeated in the block takes its last value.
    void map(const char*, ShadingEngineNameMap& field) {
        uint64_t count = 0;
        in.readValue(count);
        for (uint64_t i = 0; i < count; ++i) {
            const size_t keyLength = lengths.next(in);
            const std::string_view key(in.skipString(keyLength), keyLength);
            const size_t valueLength = lengths.next(in);
            field[key].assign(in.skipString(valueLength), valueLength);
        }
    }
};

// Checking touches no record; what it finds goes to a sink, which for the checked reader does
// nothing and compiles away, and for the lister keeps every item.
struct NoSink {
    static constexpr bool kWantsValues = false;
    template <class T>
    void value(const char*, uint64_t, BlockItemKind, T) {}
    void string(const char*, uint64_t, const char*, size_t) {}
    void floats(const char*, uint64_t, BlockItemKind, const float*, size_t) {}
    void mapEntry(uint64_t, const char*, size_t, const char*, size_t) {}
    void map(const char*, uint64_t, uint64_t) {}
};

struct LengthSink : NoSink {
    KeptLengths& kept;
    explicit LengthSink(KeptLengths& k) : kept(k) {}
    void string(const char*, uint64_t, const char*, size_t length) { kept.keep(length); }
    void mapEntry(uint64_t, const char*, size_t keyLength, const char*, size_t valueLength) {
        kept.keep(keyLength);
        kept.keep(valueLength);
    }
};

// Items already in the vector are written over in place, keeping their strings' storage: a
// caller listing one block after another allocates only for what grew.
class ItemSink {
  public:
    static constexpr bool kWantsValues = true;

    explicit ItemSink(std::vector<BlockItem>& items) : items_(items) {}

    template <class T>
    void value(const char* name, uint64_t offset, BlockItemKind kind, T v) {
        BlockItem& item = add(name, offset, sizeof(T), kind);
        if constexpr (std::is_floating_point<T>::value) {
            item.floats.push_back(static_cast<float>(v));
        } else {
            item.integer = static_cast<int64_t>(v);
        }
    }
    void string(const char* name, uint64_t offset, const char* text, size_t length) {
        add(name, offset, length + 1, BlockItemKind::String).text.assign(text, length);
    }
    void floats(const char* name, uint64_t offset, BlockItemKind kind, const float* v,
                size_t count) {
        add(name, offset, count * sizeof(float), kind).floats.assign(v, v + count);
    }
    void mapEntry(uint64_t offset, const char* key, size_t keyLength, const char* value,
                  size_t valueLength) {
        if (entryCount_ == entries_.size()) {
            entries_.emplace_back();
        }
        BlockMapEntry& entry = entries_[entryCount_++];
        entry.key.assign(key, keyLength);
        entry.value.assign(value, valueLength);
        entry.offset = offset;
    }
    void map(const char* name, uint64_t offset, uint64_t size) {
        entries_.resize(entryCount_);
        BlockItem& item = add(name, offset, size, BlockItemKind::Map);
        // The item's old entries become the scratch for the next map.
        item.entries.swap(entries_);
        entryCount_ = 0;
    }
    // Drops what an earlier, longer listing left behind.
    void finish() {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(used_), items_.end());
    }

  private:
    BlockItem& add(const char* name, uint64_t offset, uint64_t size, BlockItemKind kind) {
        if (used_ == items_.size()) {
            items_.emplace_back();
        }
        BlockItem& item = items_[used_++];
        item.name = name;
        item.offset = offset;
        item.size = size;
        item.kind = kind;
        item.integer = 0;
        item.floats.clear();
        item.text.clear();
        if (kind != BlockItemKind::Map) {
            item.entries.clear();
        }
        return item;
    }

    std::vector<BlockItem>& items_;
    size_t used_ = 0;
    std::vector<BlockMapEntry> entries_;
    size_t entryCount_ = 0;
};

template <class Sink>
struct CheckOp {
    BlockCursor& in;
    Sink& sink;

    template <class T>
    void value(const char* name, const T&, BlockItemKind kind) {
        const uint64_t at = in.offset();
        const T v = in.readValue<T>(name);
        if (in.ok()) {
            sink.value(name, at, kind, v);
        }
    }
    uint8_t flag(const char* name, const bool&) {
        const uint64_t at = in.offset();
        const uint8_t byte = in.readBool(name);
        if (in.ok()) {
            sink.value(name, at, BlockItemKind::Bool, byte);
        }
        return byte;
    }
    void string(const char* name, const std::string&) {
        const uint64_t at = in.offset();
        size_t length = 0;
        const char* text = in.readString(length, name);
        if (text != nullptr) {
            sink.string(name, at, text, length);
        }
    }
    template <size_t N>
    void floats(const char* name, const float (&)[N], BlockItemKind kind) {
        const uint64_t at = in.offset();
        const uint8_t* p = in.take(N * sizeof(float), name);
        if constexpr (!Sink::kWantsValues) {
            (void)p;
            (void)at;
            (void)kind;
        } else if (p != nullptr) {
            float v[N];
            for (size_t i = 0; i < N; ++i) {
                v[i] = bytes::load<float>(p + i * sizeof(float));
            }
            sink.floats(name, at, kind, v, N);
        }
    }
    void map(const char* name, const ShadingEngineNameMap&) {
        const uint64_t at = in.offset();
        const uint64_t count = in.readValue<uint64_t>("count", name);
        // Stops at the first damaged entry: a damaged count cannot make this spin.
        std::string_view previousKey;
        for (uint64_t i = 0; i < count && in.ok(); ++i) {
            const uint64_t entryAt = in.offset();
            size_t keyLength = 0;
            const char* key = in.readString(keyLength, "key", name, static_cast<int64_t>(i));
            // Keys ascend strictly, as the map holds them: a repeated or misplaced key would be
            // merged or moved by a read, and the block would not write back the same bytes.
            if (key != nullptr && i > 0 && !(previousKey < std::string_view(key, keyLength))) {
                in.failKeyOrder(entryAt, name, static_cast<int64_t>(i));
                break;
            }
            size_t valueLength = 0;
            const char* value = in.readString(valueLength, "value", name, static_cast<int64_t>(i));
            if (key != nullptr && value != nullptr) {
                previousKey = std::string_view(key, keyLength);
                sink.mapEntry(entryAt, key, keyLength, value, valueLength);
            }
        }
        if (in.ok()) {
            sink.map(name, at, in.offset() - at);
        }
    }
};

template <class Sink>
bool checkBlock(const uint8_t* data, uint64_t size, Sink& sink, BlockReadError* error) {
    static const ProxyRenderParams unused;
    BlockCursor cursor(data, size);
    CheckOp<Sink> op{cursor, sink};
    walkBlock(op, unused);
    if (cursor.expectEnd(kEndOfBlock)) {
        return true;
    }
    if (error != nullptr) {
        // Composed from a copy: the cursor itself never leaves this function, which lets the
        // compiler keep its position in a register through the whole walk.
        const BlockCursor stopped = cursor;
        error->item = stopped.errorItem();
        error->offset = stopped.offset();
        error->message = stopped.errorMessage();
    }
    return false;
}

}  // namespace

std::string BlockCursor::errorItem() const {
    if (item_ == nullptr) {
        return std::string();
    }
    if (group_ == nullptr) {
        return item_;
    }
    std::string name = group_;
    if (index_ >= 0) {
        name += '[';
        name += std::to_string(index_);
        name += ']';
    }
    name += '.';
    name += item_;
    return name;
}

std::string BlockCursor::errorMessage() const {
    std::ostringstream text;
    // Offsets and sizes read the same whatever locale the host process has set.
    text.imbue(std::locale::classic());
    switch (fault_) {
        case BlockFault::None:
            break;
        case BlockFault::PastEnd:
            text << "needs " << detail_ << (detail_ == 1 ? " byte" : " bytes") << ", only "
                 << size_ - offset_ << " left in the block";
            break;
        case BlockFault::NoTerminator:
            text << "string has no terminating NUL before the end of the block";
            break;
        case BlockFault::NotABool:
            text << "bool byte is " << detail_ << ", not 0 or 1";
            break;
        case BlockFault::TrailingBytes:
            text << detail_ << (detail_ == 1 ? " byte" : " bytes") << " left after the last item ("
                 << kLastItem << ")";
            break;
        case BlockFault::KeyOrder:
            text << "key does not sort after the previous key (keys are unique and ascending)";
            break;
    }
    return text.str();
}

const char* blockItemKindName(BlockItemKind kind) {
    switch (kind) {
        case BlockItemKind::U8:
            return "u8";
        case BlockItemKind::Bool:
            return "bool";
        case BlockItemKind::I16:
            return "i16";
        case BlockItemKind::I32:
            return "i32";
        case BlockItemKind::U32:
            return "u32";
        case BlockItemKind::F32:
            return "f32";
        case BlockItemKind::String:
            return "string";
        case BlockItemKind::Matrix:
            return "matrix";
        case BlockItemKind::Vector3:
            return "vec3";
        case BlockItemKind::Map:
            return "map";
    }
    return "?";
}

void serializeProxyRenderParams(const ProxyRenderParams& params, uint8_t*& data, uint64_t& size) {
    SizeOp sizer;
    walkBlock(sizer, params);
    ByteStream out;
    WriteOp writer{out.claim(sizer.size)};
    walkBlock(writer, params);
    out.copyOut(data, size);
}

void deserializeProxyRenderParams(ProxyRenderParams& params, const uint8_t* data) {
    ByteStream in(data);
    LengthsByNul lengths;
    TrustingReadOp<LengthsByNul> reader{in, lengths};
    walkBlock(reader, params);
}

bool deserializeProxyRenderParamsChecked(ProxyRenderParams& params, const uint8_t* data,
                                         uint64_t size, BlockReadError* error) {
    // Check first, then read what is now known to be a sound block: the target stays untouched
    // on failure without a scratch copy, and a good block reads exactly as the trusting reader,
    // given the string lengths the check found.
    KeptLengths lengths;
    LengthSink sink(lengths);
    if (!checkBlock(data, size, sink, error)) {
        return false;
    }
    ByteStream in(data);
    TrustingReadOp<KeptLengths> reader{in, lengths};
    walkBlock(reader, params);
    return true;
}

bool checkProxyRenderParams(const uint8_t* data, uint64_t size, BlockReadError* error) {
    NoSink sink;
    return checkBlock(data, size, sink, error);
}

bool readBlockItems(const uint8_t* data, uint64_t size, std::vector<BlockItem>& items,
                    BlockReadError* error) {
    ItemSink sink(items);
    const bool read = checkBlock(data, size, sink, error);
    sink.finish();
    return read;
}

}  // namespace redshiftplugin
}  // namespace mvk
