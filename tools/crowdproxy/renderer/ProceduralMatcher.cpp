// Matches the procedurals the extension created to the proxy nodes they stand for.

#include "ProceduralMatcher.h"

// Renderer core
#include <redshift/RSProceduralRegistry.h>

namespace crowdproxy {

namespace {

constexpr std::string_view kNameSuffix = "RedShift";

bool isNameOf(std::string_view name, std::string_view node) {
    return name.size() == node.size() + kNameSuffix.size() &&
           name.compare(0, node.size(), node) == 0 &&
           name.compare(node.size(), kNameSuffix.size(), kNameSuffix) == 0;
}

}  // namespace

ProceduralMatcher::ProceduralMatcher(const std::vector<RSProcedural*>& attached)
    : attached_(attached) {}

const CrowdProcedural* ProceduralMatcher::candidate(size_t k) const {
    RSProcedural* attached = attached_[k];
    if (!RS_IsLiveProcedural(attached)) {
        return nullptr;
    }
    return dynamic_cast<const CrowdProcedural*>(attached);
}

void ProceduralMatcher::buildIndex() {
    // Everything before the cursor is claimed or no live crowd procedural.
    for (size_t k = cursor_; k < attached_.size(); ++k) {
        if (const CrowdProcedural* crowd = candidate(k)) {
            byName_[crowd->name()].indices.push_back(k);
        }
    }
    indexed_ = true;
}

const CrowdProcedural* ProceduralMatcher::claim(std::string_view node) {
    if (!indexed_) {
        while (cursor_ < attached_.size() && !candidate(cursor_)) {
            ++cursor_;
        }
        if (cursor_ < attached_.size()) {
            const CrowdProcedural* next = candidate(cursor_);
            if (isNameOf(next->name(), node)) {
                ++cursor_;
                return next;
            }
        }
        buildIndex();
    }
    std::string name;
    name.reserve(node.size() + kNameSuffix.size());
    name.append(node.data(), node.size()).append(kNameSuffix.data(), kNameSuffix.size());
    auto found = byName_.find(name);
    if (found == byName_.end()) {
        return nullptr;
    }
    Named& named = found->second;
    return named.taken < named.indices.size() ? candidate(named.indices[named.taken++]) : nullptr;
}

}  // namespace crowdproxy
