// Which log messages name which proxy DAG path, found in one pass over the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostLog.h"
#include "StringTable.h"

namespace crowdproxy {

// True when node occurs in text as a whole path: "|a|b" must not claim the messages of "|a|bc"
// or "|a|b|c".
bool mentionsNode(std::string_view text, std::string_view node);

// Finds every node of a table that a text mentions, without comparing the text with each node.
class NodeFinder {
  public:
    explicit NodeFinder(const StringTable& nodes);
    // Calls found(i) once for each node i the text mentions, in no particular order.
    template <class Found>
    void find(std::string_view text, Found found);

  private:
    void candidates(std::string_view text, std::vector<uint32_t>& out) const;

    const StringTable& nodes_;
    std::unordered_map<std::string_view, uint32_t> first_;
    std::vector<uint32_t> next_;       // the next node with the same path, or UINT32_MAX
    std::vector<bool> lengths_;        // some node path has this length
    std::vector<uint32_t> irregular_;  // paths not starting with '|': compared one by one
    bool plainNames_ = true;           // no path holds a byte that ends a mention
    std::vector<uint32_t> seen_;       // per node, the last text that found it (plus one)
    std::vector<uint32_t> scratch_;
    uint32_t textCount_ = 0;
};

template <class Found>
void NodeFinder::find(std::string_view text, Found found) {
    ++textCount_;
    if (textCount_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        textCount_ = 1;
    }
    scratch_.clear();
    candidates(text, scratch_);
    for (uint32_t node : scratch_) {
        if (seen_[node] != textCount_) {
            seen_[node] = textCount_;
            found(node);
        }
    }
}

// The messages of each node, in log order, and how many messages name no node. A record is
// a node's when it concerns the node (LogEntry::node) or its text mentions the node's path.
class NodeMessages {
  public:
    NodeMessages(const StringTable& nodes, const HostLog& log);
    // Log indices of the messages naming node i.
    const uint32_t* begin(size_t node) const { return messages_.data() + starts_[node]; }
    const uint32_t* end(size_t node) const { return messages_.data() + starts_[node + 1]; }
    size_t messageCount(size_t node) const { return starts_[node + 1] - starts_[node]; }
    // The messages of the log that name no node, the index's and those logged since.
    size_t unnamed(const HostLog& log) const;

  private:
    // Which node a record concerns, UINT32_MAX for none of the table's.
    uint32_t ownNode(const LogEntry& entry) const;

    mutable NodeFinder finder_;
    std::unordered_map<std::string_view, uint32_t> byPath_;
    std::vector<size_t> starts_;
    std::vector<uint32_t> messages_;
    size_t unnamed_ = 0;
    size_t records_ = 0;
};

}  // namespace crowdproxy
