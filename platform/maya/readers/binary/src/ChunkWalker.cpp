// Walking the IFF groups and chunks of a .mb file, with bounds and nesting checked.

#include "ChunkWalker.h"

#include <cstring>

namespace mayabinary::detail {

namespace {

uint64_t readBig(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool isGroupTag(uint32_t tag) {
    // FOR, LIS and CAT groups in both widths; PROP is a narrow-only group.
    const uint32_t stem = tag & 0xFFFFFF00u;
    const char width = static_cast<char>(tag & 0xFF);
    if (stem == (tagOf("FOR4") & 0xFFFFFF00u) || stem == (tagOf("LIS4") & 0xFFFFFF00u) ||
        stem == (tagOf("CAT4") & 0xFFFFFF00u))
        return width == '4' || width == '8';
    return tag == tagOf("PROP");
}

}  // namespace

std::string tagText(uint32_t tag) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(tag >> shift);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool ChunkWalker::fail(uint64_t offset, const std::string& what) {
    if (error_.empty()) {
        error_ = what;
        errorOffset_ = offset;
    }
    return false;
}

bool ChunkWalker::header(uint64_t offset, uint64_t limit, const std::string& where, Chunk& out) {
    const uint64_t hs = headerSize();
    const bool atFileEnd = limit >= source_.size();
    if (limit > source_.size())
        limit = source_.size();
    if (offset > limit || hs > limit - offset) {
        return fail(offset, "a chunk header needs " + std::to_string(hs) + " bytes but " +
                                (atFileEnd ? std::string("the file ends") : where + " ends") +
                                " after " + std::to_string(offset > limit ? 0 : limit - offset));
    }
    unsigned char h[16];
    if (!source_.read(offset, static_cast<size_t>(hs), reinterpret_cast<char*>(h)))
        return fail(offset, "cannot read the chunk header");
    out = Chunk();
    out.offset = offset;
    out.tag = static_cast<uint32_t>(readBig(h, 4));
    // Every tag Maya writes is four printable characters; anything else (the zeros of a sparse
    // file, say) is not a chunk, and walking such "chunks" would take a step per eight bytes.
    for (int i = 0; i < 4; ++i) {
        if (h[i] < 0x20 || h[i] > 0x7E) {
            return fail(offset, "no chunk starts here: its tag '" + tagText(out.tag) +
                                    "' is not four printable characters");
        }
    }
    out.size = wide_ ? readBig(h + 8, 8) : readBig(h + 4, 4);
    out.body = offset + hs;
    const uint64_t room = limit - out.body;
    const bool group = isGroupTag(out.tag);
    if (group && atFileEnd && out.size > room && room >= 4) {
        out.cut = true;
    } else if (out.size > room) {
        return fail(offset, "chunk '" + tagText(out.tag) + "' of " + std::to_string(out.size) +
                                " bytes runs past the end of " +
                                (atFileEnd ? std::string("the file") : where) + " (" +
                                std::to_string(room) + " bytes left)");
    }
    out.end = out.cut ? limit : out.body + out.size;
    out.group = group;
    if (out.group) {
        unsigned char f[4];
        if (out.size < 4 || !source_.read(out.body, 4, reinterpret_cast<char*>(f)))
            return fail(offset, "group '" + tagText(out.tag) + "' has no form type");
        out.form = static_cast<uint32_t>(readBig(f, 4));
        out.childBegin = out.body + 4;
        // A group's size already covers its children's padding.
        out.next = out.end;
    } else {
        const uint64_t align = wide_ ? 8 : 4;
        const uint64_t padded = out.size + (align - out.size % align) % align;
        // The last chunk of a group may leave its padding out.
        out.next = padded > room ? limit : out.body + padded;
    }
    return true;
}

bool ChunkWalker::data(const Chunk& chunk, std::string& out, uint64_t max) {
    const uint64_t n = chunk.size < max ? chunk.size : max;
    out.resize(static_cast<size_t>(n));
    if (n != 0 && !source_.read(chunk.body, static_cast<size_t>(n), &out[0]))
        return fail(chunk.offset, "cannot read chunk '" + tagText(chunk.tag) + "'");
    return true;
}

bool Cursor::take(size_t n) {
    if (!ok_ || n > bytes_.size() - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t Cursor::u8() {
    if (!take(1))
        return 0;
    return static_cast<uint8_t>(bytes_[pos_++]);
}

uint32_t Cursor::u32() {
    if (!take(4))
        return 0;
    const uint32_t v = static_cast<uint32_t>(
        readBig(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_), 4));
    pos_ += 4;
    return v;
}

int64_t Cursor::i64() {
    if (!take(8))
        return 0;
    const uint64_t v = readBig(reinterpret_cast<const unsigned char*>(bytes_.data() + pos_), 8);
    pos_ += 8;
    return static_cast<int64_t>(v);
}

float Cursor::f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double Cursor::f64() {
    const uint64_t bits = static_cast<uint64_t>(i64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::string_view Cursor::cstr() {
    if (!ok_)
        return {};
    const size_t nul = bytes_.find('\0', pos_);
    if (nul == std::string_view::npos) {
        ok_ = false;
        return {};
    }
    std::string_view s = bytes_.substr(pos_, nul - pos_);
    pos_ = nul + 1;
    return s;
}

std::string_view Cursor::bytes(size_t n) {
    if (!take(n))
        return {};
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
}

}  // namespace mayabinary::detail
