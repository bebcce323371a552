#pragma once

// Writes small Maya binary files for tests: chunks and groups in either width, padded as Maya
// pads them.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace iff {

inline std::string be(uint64_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

inline std::string f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return be(bits, 8);
}

inline std::string cstr(const std::string& s) {
    return s + std::string(1, '\0');
}

struct Writer {
    bool wide = true;

    std::string header(const std::string& tag, uint64_t size) const {
        return wide ? tag + std::string(4, '\0') + be(size, 8) : tag + be(size, 4);
    }
    std::string chunk(const std::string& tag, const std::string& data) const {
        const size_t align = wide ? 8 : 4;
        return header(tag, data.size()) + data +
               std::string((align - data.size() % align) % align, '\0');
    }
    std::string group(const std::string& form, const std::vector<std::string>& children,
                      const char* groupTag = nullptr) const {
        std::string body = form;
        for (const std::string& c : children)
            body += c;
        const std::string tag = groupTag ? groupTag : (wide ? "FOR8" : "FOR4");
        return header(tag, body.size()) + body;
    }
    std::string list(const std::string& form, const std::vector<std::string>& children) const {
        return group(form, children, wide ? "LIS8" : "LIS4");
    }
    // A scene: header (version, time unit), the given groups, a trailer with the node count.
    std::string scene(const std::string& version, const std::vector<std::string>& groups,
                      int objectCount) const {
        std::vector<std::string> all;
        all.push_back(group("HEAD", {chunk("VERS", version), chunk("TUNI", "film")}));
        all.insert(all.end(), groups.begin(), groups.end());
        all.push_back(group("HEAD", {chunk("OBJN", std::to_string(objectCount))}));
        return group("Maya", all);
    }
    // A node group: CREA with flags, name, parent and (from 2016) a UUID.
    std::string node(const std::string& typeId, const std::string& name, const std::string& parent,
                     const std::string& uuid16, const std::vector<std::string>& attributes) const {
        std::string crea = std::string(1, parent.empty() ? '\x80' : '\x04') + cstr(name);
        if (!parent.empty())
            crea += cstr(parent);
        crea += uuid16;
        std::vector<std::string> children = {chunk("CREA", crea)};
        children.insert(children.end(), attributes.begin(), attributes.end());
        return group(typeId, children);
    }
    std::string attr(const std::string& tag, const std::string& plug, const std::string& payload,
                     char flags = ' ') const {
        return chunk(tag, cstr(plug) + std::string(1, flags) + payload);
    }
};

}  // namespace iff
