#pragma once

// The renderer core stand-in: version, allocation, RSArray, matrices and the RSProcedural base.

#include <redshift/RSExport.h>

#include <cstdint>
#include <cstring>

// Version of the running core: 2613 unless the host set another one.
RS_CORE_API uint32_t RS_GetAPIVersion();

// Null when the storage cannot be had, for more than 1 TiB, or when a test asked for a
// failure. RSAlloc(0) gives a
// distinct block too. RSFree accepts null and ignores pointers that RSAlloc did not hand out.
RS_CORE_API void* RSAlloc(uint64_t bytes);
RS_CORE_API void RSFree(void* pointer);

// 16 floats, row by row, translation in the fourth row.
struct RSMatrix4x4 {
    float m[16];
};
static_assert(sizeof(RSMatrix4x4) == 64, "a renderer matrix is 64 bytes");

// Array on RSAlloc storage. Members in this order: storage, capacity, size, a fourth count that
// resizing never raises and lowers to the size.
template <class T>
class RSArray {
  public:
    RSArray() : m_data(nullptr), m_capacity(0), m_size(0), m_reserved(0) {}
    virtual ~RSArray() { RSFree(m_data); }
    RSArray(const RSArray&) = delete;
    RSArray& operator=(const RSArray&) = delete;

    // Storage for exactly n elements, keeping the first min(n, size). Nothing happens when n is
    // the size already, or when the core cannot supply the storage.
    void Reallocate(uint64_t n) {
        if (n == m_size) {
            return;
        }
        if (n == 0) {
            Release();
            return;
        }
        if (n > UINT64_MAX / sizeof(T)) {
            return;
        }
        T* grown = static_cast<T*>(RSAlloc(n * sizeof(T)));
        if (grown == nullptr) {
            return;
        }
        if (m_data != nullptr) {
            const uint64_t kept = n < m_size ? n : m_size;
            std::memcpy(static_cast<void*>(grown), static_cast<const void*>(m_data),
                        static_cast<size_t>(kept * sizeof(T)));
            RSFree(m_data);
        }
        m_data = grown;
        m_capacity = n;
        if (m_size > n) {
            m_size = n;
        }
    }

    // n elements in use; new ones hold whatever RSAlloc gave. When the storage cannot be had the
    // size stays as it was, so callers check Size() before writing.
    void Resize(uint64_t n) {
        if (n == 0) {
            Release();
        }
        Reallocate(n);
        if (n > m_capacity) {
            return;
        }
        m_size = n;
        if (m_reserved > n) {
            m_reserved = n;
        }
    }

    T& operator[](uint64_t i) { return m_data[i]; }
    const T& operator[](uint64_t i) const { return m_data[i]; }
    uint64_t Size() const { return m_size; }
    uint64_t Capacity() const { return m_capacity; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }

    T* m_data;
    uint64_t m_capacity;
    uint64_t m_size;
    uint64_t m_reserved;

  private:
    void Release() {
        RSFree(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_size = 0;
        m_reserved = 0;
    }
};

// What RS_Procedural_New hands a factory: the core's own copies of the name and the block, which
// live as long as the procedural.
struct RSProceduralInfo {
    const char* name;
    uint32_t typeId[4];
    const uint8_t* block;
    uint64_t blockSize;
};

// Base of every procedural. Only the core makes one (through a registered factory) and destroys
// one (RS_Procedural_Delete).
class RS_CORE_API RSProcedural {
  public:
    virtual ~RSProcedural();
    // Called by the creator at once after creation, in this order; results are advisory.
    virtual bool PostCreateStepA();
    virtual bool PostCreateStepB();
    // Each pointer leads to a caller location of 8 bytes; the default writes nothing.
    virtual bool PostCreateQuery(void* out0, void* out1, void* out2, void* out3);
    // The array belongs to the caller and is released after the call: keep a copy.
    virtual void SetTransforms(RSArray<RSMatrix4x4>& transforms);

    const char* GetName() const { return m_info.name; }
    const uint8_t* GetBlock() const { return m_info.block; }
    uint64_t GetBlockSize() const { return m_info.blockSize; }
    uint32_t GetTypeId(int word) const { return m_info.typeId[word & 3]; }
    const RSProceduralInfo& GetInfo() const { return m_info; }

  protected:
    explicit RSProcedural(const RSProceduralInfo& info);
    RSProcedural(const RSProcedural&) = delete;
    RSProcedural& operator=(const RSProcedural&) = delete;

  private:
    RSProceduralInfo m_info;
};

// Copies the name (null is taken as empty) and byteCount bytes of block (null only with a count
// of 0), then asks the factory registered for the type id. Null when no type was registered for
// the id, when the factory fails or throws, or when a test made the core refuse.
RS_CORE_API RSProcedural* RS_Procedural_New(const char* name, uint32_t id0, uint32_t id1,
                                            uint32_t id2, uint32_t id3, uint64_t byteCount,
                                            const void* block);
// Null is accepted; a pointer that is not a live procedural is ignored (and counted).
RS_CORE_API void RS_Procedural_Delete(RSProcedural* procedural);
