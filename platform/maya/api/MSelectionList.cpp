// MSelectionList: nodes and DAG paths matched by name patterns, namespaces and wildcards.

#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "PlugInternals.h"
#include "SceneGraph.h"

#include <algorithm>
#include <string_view>

using namespace mayastub;
using namespace mayastub::detail;

namespace {

// Glob match of one name segment: '*' any run, '?' one byte.
bool glob(const char* p, const char* s) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '?' || (*p && *p == *s)) {
            ++p;
            ++s;
        } else if (*p == '*') {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// One name against one pattern component. The pattern is read from the root namespace; with
// children, it may also be read from any namespace below (so its segments match the name's
// last segments).
bool nameMatches(const std::vector<std::string>& pattern, const std::string& name, bool children) {
    std::vector<std::string> segs;
    if (!splitNamespaces(name, segs) || segs.size() < pattern.size())
        return false;
    if (!children && segs.size() != pattern.size())
        return false;
    size_t offset = segs.size() - pattern.size();
    for (size_t i = 0; i < pattern.size(); ++i)
        if (!glob(pattern[i].c_str(), segs[offset + i].c_str()))
            return false;
    return true;
}

bool parsePattern(const std::string& component, std::vector<std::string>& pattern) {
    std::string c = !component.empty() && component[0] == ':' ? component.substr(1) : component;
    pattern = split(c, ':');
    for (const std::string& seg : pattern)
        if (seg.empty())
            return false;
    return true;
}

// Slots of the nodes a pattern can match, in creation order: those with the pattern's last
// segment as the last segment of their name when it holds no wildcard, else every node.
std::vector<uint32_t> candidates(const std::vector<std::string>& pattern) {
    Scene& s = scene();
    std::vector<uint32_t> out;
    const std::string& leaf = pattern.back();
    if (leaf.find_first_of("*?") == std::string::npos) {
        if (const NameEntry* entry = s.names.find(leaf))
            out.assign(entry->leaf.begin(), entry->leaf.end());
        std::sort(out.begin(), out.end());
    } else {
        for (const auto& n : s.slots)
            if (n)
                out.push_back(n->slot);
    }
    return out;
}

// Bytes that make a selection text more than a plain name.
constexpr unsigned char kPlugByte = 1;     // . [ ]
constexpr unsigned char kPatternByte = 2;  // | * ?
struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<unsigned char>('.')] = of[static_cast<unsigned char>('[')] =
            of[static_cast<unsigned char>(']')] = kPlugByte;
        of[static_cast<unsigned char>('|')] = of[static_cast<unsigned char>('*')] =
            of[static_cast<unsigned char>('?')] = kPatternByte;
    }
};
constexpr ByteClasses kByteClasses;

// nameMatches for a pattern without wildcards, on views: the name's last segments are the
// pattern's, and without children it has no others. A stored name is made of non-empty segments
// (the store takes no other), so it needs no check of its own.
bool plainNameMatches(std::string_view pattern, std::string_view name, bool children) {
    if (name.size() < pattern.size() ||
        name.compare(name.size() - pattern.size(), pattern.size(), pattern) != 0)
        return false;
    if (name.size() == pattern.size())
        return true;
    return children && name[name.size() - pattern.size() - 1] == ':';
}

}  // namespace

MDagPath MSelectionList::pathOf(const Item& item) {
    return PlugInternals::makePath(item.node, item.instance);
}

MSelectionList::MSelectionList() {
    countUp(Counted::kSelectionList);
}
MSelectionList::MSelectionList(const MSelectionList& other) : m_items(other.m_items) {
    countUp(Counted::kSelectionList);
}
MSelectionList::~MSelectionList() {
    countDown(Counted::kSelectionList);
}
MSelectionList& MSelectionList::operator=(const MSelectionList& other) {
    m_items = other.m_items;
    return *this;
}

MStatus MSelectionList::add(const MString& matchString, bool searchChildNamespacesToo) {
    int byteCount = 0;
    const char* bytes = matchString.asChar(byteCount);
    const std::string_view asGiven(bytes, static_cast<size_t>(byteCount));
    // One look over the text for what only paths, plugs and wildcards hold, and for an empty
    // namespace segment.
    unsigned char seen = 0;
    bool doubleColon = false;
    char previous = '\0';
    for (char c : asGiven) {
        seen |= kByteClasses.of[static_cast<unsigned char>(c)];
        doubleColon = doubleColon || (c == ':' && previous == ':');
        previous = c;
    }
    if (asGiven.empty() || (seen & kPlugByte))
        return MS::kInvalidParameter;
    size_t before = m_items.size();
    if (!(seen & kPatternByte)) {
        // A plain name, as most lookups are: the general way below without its copies.
        const std::string_view pattern = asGiven[0] == ':' ? asGiven.substr(1) : asGiven;
        if (pattern.empty() || pattern.front() == ':' || pattern.back() == ':' || doubleColon)
            return MS::kInvalidParameter;
        const size_t colon = pattern.rfind(':');
        const std::string_view leaf =
            colon == std::string_view::npos ? pattern : pattern.substr(colon + 1);
        const NameEntry* entry = scene().names.find(leaf);
        if (entry) {
            // In slot order, as the general way below gives them; a name's slots mostly come so.
            std::vector<uint32_t> sorted;
            const uint32_t* first = entry->leaf.begin();
            const uint32_t* last = entry->leaf.end();
            if (!std::is_sorted(first, last)) {
                sorted.assign(first, last);
                std::sort(sorted.begin(), sorted.end());
                first = sorted.data();
                last = first + sorted.size();
            }
            for (const uint32_t* at = first; at != last; ++at) {
                const uint32_t slot = *at;
                const Node* n = nodeAt(slot);
                if (!n || !plainNameMatches(pattern, n->name, searchChildNamespacesToo))
                    continue;
                // Made in place: a selection by name is made for every shading group reached.
                Item& item = m_items.emplace_back();
                ObjectInternals::point(item.node, n->slot, n->serial);
                item.instance = 0;
                item.hasPath = n->dag;
            }
        }
        return m_items.size() > before ? MS::kSuccess : MS::kInvalidParameter;
    }
    const std::string text(asGiven);
    if (text.find('|') == std::string::npos) {
        std::vector<std::string> pattern;
        if (!parsePattern(text, pattern))
            return MS::kInvalidParameter;
        for (uint32_t slot : candidates(pattern)) {
            const Node* n = nodeAt(slot);
            if (!n || !nameMatches(pattern, n->name, searchChildNamespacesToo))
                continue;
            m_items.push_back(Item{objectOf(*n), 0, n->dag});
        }
    } else {
        bool absolute = text[0] == '|';
        std::vector<std::string> comps = split(absolute ? text.substr(1) : text, '|');
        std::vector<std::vector<std::string>> patterns(comps.size());
        for (size_t i = 0; i < comps.size(); ++i)
            if (!parsePattern(comps[i], patterns[i]))
                return MS::kInvalidParameter;
        for (uint32_t slot : candidates(patterns.back())) {
            const Node* n = nodeAt(slot);
            if (!n || !n->dag || !nameMatches(patterns.back(), n->name, searchChildNamespacesToo))
                continue;
            uint64_t count = pathCount(*n);
            for (uint64_t inst = 0; inst < count && inst <= 0xffffffffu; ++inst) {
                std::vector<uint32_t> chain;
                if (!pathChain(*n, inst, chain))
                    continue;
                if (chain.size() < comps.size() || (absolute && chain.size() != comps.size()))
                    continue;
                size_t offset = chain.size() - comps.size();
                bool ok = true;
                for (size_t i = 0; ok && i < comps.size(); ++i)
                    ok = nameMatches(patterns[i], nodeAt(chain[offset + i])->name,
                                     searchChildNamespacesToo);
                if (!ok)
                    continue;
                m_items.push_back(Item{objectOf(*n), static_cast<unsigned int>(inst), true});
            }
        }
    }
    return m_items.size() > before ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MSelectionList::add(const MObject& object, bool mergeWithExisting) {
    const Node* n = nodeOf(object);
    if (!n)
        return MS::kInvalidParameter;
    if (mergeWithExisting && hasItem(object))
        return MS::kSuccess;
    m_items.push_back(Item{object, 0, n->dag});
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component,
                            bool mergeWithExisting) {
    if (!path.isValid() || !component.isNull())
        return MS::kInvalidParameter;
    if (mergeWithExisting)
        for (const Item& i : m_items)
            if (i.hasPath && pathOf(i) == path)
                return MS::kSuccess;
    m_items.push_back(Item{path.node(), path.instanceNumber(), true});
    return MS::kSuccess;
}

MStatus MSelectionList::remove(unsigned int index) {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    m_items.erase(index);
    return MS::kSuccess;
}

MStatus MSelectionList::clear() {
    m_items.clear();
    return MS::kSuccess;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& object) const {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    if (!nodeOf(m_items[index].node))
        return MS::kFailure;
    object = m_items[index].node;
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& path) const {
    if (index >= m_items.size())
        return MS::kInvalidParameter;
    if (!m_items[index].hasPath)
        return MS::kFailure;
    const MDagPath found = pathOf(m_items[index]);
    if (!found.isValid())
        return MS::kFailure;
    path = found;
    return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& strings) const {
    strings.clear();
    for (const Item& i : m_items) {
        if (i.hasPath)
            strings.append(pathOf(i).partialPathName());
        else
            strings.append(toMString(nodeName(i.node)));
    }
    return MS::kSuccess;
}

bool MSelectionList::hasItem(const MObject& object, MStatus* status) const {
    setStatus(status, MS::kSuccess);
    for (const Item& i : m_items)
        if (i.node == object)
            return true;
    return false;
}
