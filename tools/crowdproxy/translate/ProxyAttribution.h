// Which proxy the extension is working on while it runs, so that every message it gives names
// that proxy: learnt from what it asks of the stand-ins, never from its messages' texts.
#pragma once

#include <maya/MObject.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/HostLog.h"
#include "report/StringTable.h"

namespace crowdproxy {

class ProxyAttribution {
  public:
    // The entry points the host drives, each visiting the entries in order.
    enum class Phase { kEval, kQueryMaterials, kCreate };

    // A proxy node whose DAG paths are entries first .. first + paths - 1, in instance order.
    void addNode(const MObject& node, uint32_t first, uint32_t paths);
    // The full DAG path of every entry, by entry index.
    void setPaths(const StringTable* paths) { paths_ = paths; }

    // While alive, the records written to log name the entry the extension works on: the DAG
    // path whose node or matrix it asks for, else the proxy node whose plugs it looks up (Eval),
    // else, in QueryMaterials, the context whose characters it loads (one load per context, in
    // entry order). Records written before the first such sign, and after the scope, name none.
    class Scope {
      public:
        Scope(ProxyAttribution& attribution, HostLog& log, Phase phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ProxyAttribution& attribution_;
    };

  private:
    struct ProxyNode {
        MObject node;
        uint32_t first;
        uint32_t paths;
    };
    static void nodeUsed(void* self, const MObject& node, int instance);
    static void charactersLoaded(void* self, const char* characterFiles);
    const ProxyNode* find(const MObject& node) const;
    void select(uint32_t entry);

    std::vector<ProxyNode> nodes_;
    std::unordered_map<uint32_t, std::vector<uint32_t>> byHash_;  // into nodes_
    const StringTable* paths_ = nullptr;
    HostLog* log_ = nullptr;
    Phase phase_ = Phase::kEval;
    const ProxyNode* currentNode_ = nullptr;
    uint32_t current_ = UINT32_MAX;
    uint32_t loads_ = 0;  // character loads seen in this QueryMaterials call
};

}  // namespace crowdproxy
