// Learns which proxy the extension works on from what it asks the stand-ins, for the log.

#include "ProxyAttribution.h"

#include <maya/MObjectHandle.h>
#include <mayastub/PlugBuilder.h>
#include <mvkCore/Character.h>

namespace crowdproxy {

void ProxyAttribution::addNode(const MObject& node, uint32_t first, uint32_t paths) {
    byHash_[MObjectHandle(node).hashCode()].push_back(static_cast<uint32_t>(nodes_.size()));
    nodes_.push_back(ProxyNode{node, first, paths});
}

const ProxyAttribution::ProxyNode* ProxyAttribution::find(const MObject& node) const {
    const auto found = byHash_.find(MObjectHandle(node).hashCode());
    if (found == byHash_.end()) {
        return nullptr;
    }
    for (uint32_t i : found->second) {
        if (nodes_[i].node == node) {
            return &nodes_[i];
        }
    }
    return nullptr;
}

void ProxyAttribution::select(uint32_t entry) {
    if (entry == current_ || !paths_ || entry >= paths_->size()) {
        return;
    }
    current_ = entry;
    log_->setNode((*paths_)[entry]);
}

void ProxyAttribution::nodeUsed(void* self, const MObject& node, int instance) {
    ProxyAttribution& a = *static_cast<ProxyAttribution*>(self);
    // Eval looks up some forty plugs of one node in a row: that node is asked for first.
    const ProxyNode* p =
        a.currentNode_ && a.currentNode_->node == node ? a.currentNode_ : a.find(node);
    if (!p) {
        return;  // a mesh, a shading engine, the camera: no proxy of ours
    }
    if (instance >= 0) {
        if (static_cast<uint32_t>(instance) < p->paths) {
            a.currentNode_ = p;
            a.select(p->first + static_cast<uint32_t>(instance));
        }
        return;
    }
    if (p == a.currentNode_) {
        return;
    }
    // Only the node is known: its first path not yet visited, as the entries come in order.
    uint32_t entry = p->first;
    if (a.current_ != UINT32_MAX && a.current_ >= p->first &&
        a.current_ + 1 < p->first + p->paths) {
        entry = a.current_ + 1;
    }
    a.currentNode_ = p;
    a.select(entry);
}

void ProxyAttribution::charactersLoaded(void* self, const char*) {
    ProxyAttribution& a = *static_cast<ProxyAttribution*>(self);
    if (a.phase_ != Phase::kQueryMaterials) {
        return;
    }
    // One load per context, the contexts in entry order.
    a.currentNode_ = nullptr;
    a.select(a.loads_++);
}

ProxyAttribution::Scope::Scope(ProxyAttribution& attribution, HostLog& log, Phase phase)
    : attribution_(attribution) {
    attribution.log_ = &log;
    attribution.phase_ = phase;
    attribution.current_ = UINT32_MAX;
    attribution.currentNode_ = nullptr;
    attribution.loads_ = 0;
    log.setNode(std::string_view());
    mayastub::setNodeUseObserver(&ProxyAttribution::nodeUsed, &attribution);
    mvk::setCharacterLoadObserver(&ProxyAttribution::charactersLoaded, &attribution);
}

ProxyAttribution::Scope::~Scope() {
    mayastub::setNodeUseObserver(nullptr, nullptr);
    mvk::setCharacterLoadObserver(nullptr, nullptr);
    attribution_.log_->setNode(std::string_view());
    attribution_.log_ = nullptr;
}

}  // namespace crowdproxy
