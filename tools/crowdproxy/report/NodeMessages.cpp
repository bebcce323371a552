// Lists log records under the proxy they concern: by the node they carry or the path they name.

#include "NodeMessages.h"

#include <algorithm>
#include <cctype>

namespace crowdproxy {

namespace {

// A byte that may continue a node path: after a match it means the match was only a prefix.
bool continuesPath(char c) {
    return c == '|' || c == ':' || c == '_' || std::isalnum(static_cast<unsigned char>(c));
}

}  // namespace

bool mentionsNode(std::string_view text, std::string_view node) {
    for (size_t at = text.find(node); at != std::string_view::npos; at = text.find(node, at + 1)) {
        const size_t end = at + node.size();
        if (end == text.size() || !continuesPath(text[end])) {
            return true;
        }
    }
    return false;
}

NodeFinder::NodeFinder(const StringTable& nodes)
    : nodes_(nodes), next_(nodes.size(), UINT32_MAX), seen_(nodes.size(), 0) {
    for (size_t i = nodes.size(); i-- > 0;) {
        const std::string_view path = nodes[i];
        if (path.empty() || path[0] != '|') {
            irregular_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (char c : path) {
            plainNames_ = plainNames_ && continuesPath(c);
        }
        if (path.size() >= lengths_.size()) {
            lengths_.resize(path.size() + 1, false);
        }
        lengths_[path.size()] = true;
        auto inserted = first_.emplace(path, static_cast<uint32_t>(i));
        if (!inserted.second) {
            next_[i] = inserted.first->second;
            inserted.first->second = static_cast<uint32_t>(i);
        }
    }
    std::reverse(irregular_.begin(), irregular_.end());
}

void NodeFinder::candidates(std::string_view text, std::vector<uint32_t>& out) const {
    // Every path starts with '|' and ends where the text stops continuing a path, so only
    // those spans of the text can be a mention; each is looked up once.
    const size_t longest = lengths_.empty() ? 0 : lengths_.size() - 1;
    auto lookUp = [&](size_t start, size_t end) {
        if (end - start > longest || !lengths_[end - start]) {
            return;
        }
        auto found = first_.find(text.substr(start, end - start));
        if (found != first_.end()) {
            for (uint32_t node = found->second; node != UINT32_MAX; node = next_[node]) {
                out.push_back(node);
            }
        }
    };
    size_t runEnd = 0;
    for (size_t start = text.find('|'); start != std::string_view::npos;
         start = text.find('|', start + 1)) {
        if (plainNames_) {
            // No path runs past the end of the run of path bytes it starts in.
            if (runEnd <= start) {
                for (runEnd = start + 1; runEnd < text.size() && continuesPath(text[runEnd]);) {
                    ++runEnd;
                }
            }
            lookUp(start, runEnd);
            continue;
        }
        const size_t last = std::min(text.size(), start + longest);
        for (size_t end = start + 1; end <= last; ++end) {
            if (end == text.size() || !continuesPath(text[end])) {
                lookUp(start, end);
            }
        }
    }
    for (uint32_t node : irregular_) {
        if (mentionsNode(text, nodes_[node])) {
            out.push_back(node);
        }
    }
}

uint32_t NodeMessages::ownNode(const LogEntry& entry) const {
    if (entry.node.empty()) {
        return UINT32_MAX;
    }
    const auto found = byPath_.find(entry.node);
    return found == byPath_.end() ? UINT32_MAX : found->second;
}

NodeMessages::NodeMessages(const StringTable& nodes, const HostLog& log) : finder_(nodes) {
    byPath_.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        byPath_.emplace(nodes[i], static_cast<uint32_t>(i));
    }
    // Counted first, then placed: two passes over the log, one array of indices.
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // (node, record)
    records_ = log.size();
    for (size_t r = 0; r < records_; ++r) {
        const LogEntry entry = log[r];
        const uint32_t own = ownNode(entry);
        bool named = own != UINT32_MAX;
        if (named) {
            pairs.emplace_back(own, static_cast<uint32_t>(r));
        }
        finder_.find(entry.text, [&](uint32_t node) {
            if (node != own) {
                pairs.emplace_back(node, static_cast<uint32_t>(r));
            }
            named = true;
        });
        unnamed_ += named ? 0 : 1;
    }
    starts_.assign(nodes.size() + 1, 0);
    for (const auto& pair : pairs) {
        ++starts_[pair.first + 1];
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        starts_[i + 1] += starts_[i];
    }
    messages_.resize(pairs.size());
    std::vector<size_t> fill(starts_.begin(), starts_.end() - 1);
    for (const auto& pair : pairs) {
        messages_[fill[pair.first]++] = pair.second;
    }
}

size_t NodeMessages::unnamed(const HostLog& log) const {
    size_t unnamed = unnamed_;
    for (size_t r = records_; r < log.size(); ++r) {
        const LogEntry entry = log[r];
        bool named = ownNode(entry) != UINT32_MAX;
        finder_.find(entry.text, [&](uint32_t) { named = true; });
        unnamed += named ? 0 : 1;
    }
    return unnamed;
}

}  // namespace crowdproxy
