// Pairs each proxy entry with the crowd procedural the receiver got for it.
#pragma once

#include <redshift/RSCore.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostObjects.h"

namespace crowdproxy {

class ProceduralMatcher {
  public:
    // attached: what the receiver got, in order; must outlive the matcher.
    explicit ProceduralMatcher(const std::vector<RSProcedural*>& attached);
    // The first live crowd procedural not yet claimed whose name is the node's path followed by
    // "RedShift", or null. Entries come in the order Create made procedurals, so a cursor finds
    // each at once; the first surprise switches to an index by name.
    const CrowdProcedural* claim(std::string_view node);

  private:
    const CrowdProcedural* candidate(size_t k) const;
    void buildIndex();

    const std::vector<RSProcedural*>& attached_;
    size_t cursor_ = 0;
    bool indexed_ = false;
    struct Named {
        std::vector<size_t> indices;  // in attached order
        size_t taken = 0;
    };
    std::unordered_map<std::string_view, Named> byName_;
};

}  // namespace crowdproxy
