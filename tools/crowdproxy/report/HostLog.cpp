// The host's log: every record the extension and the crowd core write, its texts stored once.

#include "HostLog.h"

#include <cstring>

#include "StderrLog.h"

namespace crowdproxy {

namespace {

constexpr size_t kChunkSize = 1 << 20;
constexpr size_t kEchoFlushAt = 1 << 16;
constexpr size_t kRecentTexts = 4096;

// Eight bytes a step over the whole text, then mixed: every text is hashed, and two
// messages often differ only in a name in the middle.
uint64_t textHash(std::string_view text) {
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = text.size() * k;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, sizeof w);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < text.size()) {
        std::memcpy(&tail, text.data() + i, text.size() - i);
    }
    h = (h ^ tail) * k;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

}  // namespace

HostLog::HostLog(std::ostream* echo) : HostLog(echo, StderrStyle()) {}

HostLog::HostLog(std::ostream* echo, const StderrStyle& style)
    : echo_(echo),
      recentTexts_(kRecentTexts, UINT32_MAX),
      textsByAddress_(kRecentTexts, UINT32_MAX),
      style_(new StderrStyle(style)) {}

HostLog::~HostLog() {
    flushEcho();
}

size_t HostLog::SiteHash::operator()(const Site& site) const {
    uint64_t h = site.file;
    for (uint64_t part : {uint64_t(site.function), uint64_t(uint32_t(site.module)),
                          uint64_t(uint32_t(site.severity)), uint64_t(uint32_t(site.line))}) {
        h = (h ^ part) * 0x100000001B3ull + (h >> 29);
    }
    return static_cast<size_t>(h);
}

uint32_t HostLog::textId(std::string_view text) {
    const uint32_t id = findText(text);
    if (lastText_ != UINT32_MAX) {
        followers_[lastText_] = id;
    }
    return lastText_ = id;
}

uint32_t HostLog::findText(std::string_view text) {
    // A message kept by its sender comes back from the same address: looked up by address
    // first (and still compared), which spares hashing its bytes.
    const uint64_t address =
        (reinterpret_cast<uintptr_t>(text.data()) ^ (uint64_t(text.size()) << 48)) *
        0x9E3779B97F4A7C15ull;
    uint32_t& byAddress = textsByAddress_[(address >> 40) % textsByAddress_.size()];
    if (byAddress != UINT32_MAX && texts_[byAddress] == text) {
        return byAddress;
    }
    // A sender that composes every message in one buffer misses above; the text that followed
    // the previous one last time is the likeliest, and spares hashing the bytes.
    const uint32_t follower = lastText_ != UINT32_MAX ? followers_[lastText_] : UINT32_MAX;
    if (follower != UINT32_MAX && texts_[follower] == text) {
        return byAddress = follower;
    }
    uint32_t& recent = recentTexts_[textHash(text) % recentTexts_.size()];
    if (recent == UINT32_MAX || texts_[recent] != text) {
        recent = static_cast<uint32_t>(texts_.size());
        texts_.push_back(std::string_view(storeText(text), text.size()));
        followers_.push_back(UINT32_MAX);
    }
    return byAddress = recent;
}

const char* HostLog::storeText(std::string_view text) {
    if (text.empty()) {
        return "";
    }
    if (text.size() > kChunkSize / 4) {
        // A large text gets a block of its own and leaves the open chunk for the small ones.
        large_.emplace_back(new char[text.size()]);
        std::memcpy(large_.back().get(), text.data(), text.size());
        return large_.back().get();
    }
    if (chunks_.empty() || text.size() > kChunkSize - chunkUsed_) {
        chunks_.emplace_back(new char[kChunkSize]);
        chunkUsed_ = 0;
    }
    char* at = chunks_.back().get() + chunkUsed_;
    std::memcpy(at, text.data(), text.size());
    chunkUsed_ += text.size();
    return at;
}

uint32_t HostLog::nameId(std::string_view name, uint32_t& last) {
    // Records come in runs from one place: most often the name is the one before.
    if (last != UINT32_MAX && names_[last] == name) {
        return last;
    }
    auto found = nameIds_.find(std::string(name));
    if (found != nameIds_.end()) {
        return last = found->second;
    }
    const uint32_t id = static_cast<uint32_t>(names_.size());
    names_.emplace_back(name);
    plainNames_.push_back(name.find('\0') == std::string_view::npos);
    nameIds_.emplace(std::string(name), id);
    return last = id;
}

void HostLog::setNode(std::string_view path) {
    if (path.empty()) {
        currentNode_ = UINT32_MAX;
        return;
    }
    if (currentNode_ != UINT32_MAX && nodes_[currentNode_] == path) {
        return;
    }
    const auto found = nodeIds_.emplace(std::string(path), static_cast<uint32_t>(nodes_.size()));
    if (found.second) {
        nodes_.emplace_back(path);
    }
    currentNode_ = found.first->second;
}

void HostLog::write(const mvk::LogRecord& record) {
    const uint32_t file = nameId(record.file, lastFile_);
    add(record.module, record.severity, record.text, file, record.line,
        nameId(record.function, lastFunction_));
}

void HostLog::writeParts(int module, int severity, const char* text, const char* file, int line,
                         const char* function) {
    // A name like the one before is told by one pass over it, not a length and a compare.
    const auto id = [this](const char* name, uint32_t& last) {
        if (last != UINT32_MAX && plainNames_[last]) {
            const std::string& known = names_[last];
            if (std::strncmp(name, known.c_str(), known.size() + 1) == 0) {
                return last;
            }
        }
        return nameId(name, last);
    };
    const uint32_t fileId = id(file, lastFile_);
    add(module, severity, text, fileId, line, id(function, lastFunction_));
}

void HostLog::add(int module, int severity, std::string_view text, uint32_t file, int line,
                  uint32_t function) {
    Record kept;
    // Texts past 4 GiB cannot come from a log call; cut rather than wrap.
    kept.text = textId(text.substr(0, UINT32_MAX));
    const Site site{file, function, module, severity, line};
    if (lastSite_ == UINT32_MAX || !(sites_[lastSite_] == site)) {
        const auto found = siteIds_.emplace(site, static_cast<uint32_t>(sites_.size()));
        if (found.second) {
            sites_.push_back(site);
        }
        lastSite_ = found.first->second;
    }
    kept.site = lastSite_;
    kept.node = currentNode_;
    records_.push_back(kept);
    levels_.add(severity);
    if (echo_ && !(style_->quiet && levelOf(severity) == kLevelInfo)) {
        appendStderrLine(pending_, (*this)[records_.size() - 1], *style_);
        if (pending_.size() >= kEchoFlushAt) {
            flushEcho();
        }
    }
}

LogEntry HostLog::operator[](size_t i) const {
    const Record& r = records_[i];
    const Site& site = sites_[r.site];
    LogEntry entry;
    entry.module = site.module;
    entry.severity = site.severity;
    entry.line = site.line;
    entry.text = texts_[r.text];
    entry.file = names_[site.file];
    entry.function = names_[site.function];
    if (r.node != UINT32_MAX) {
        entry.node = nodes_[r.node];
    }
    return entry;
}

void HostLog::flushEcho() {
    if (echo_ && !pending_.empty()) {
        echo_->write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        echo_->flush();
        pending_.clear();
    }
}

ScopedSink::ScopedSink(mvk::LogSink* sink, int threshold)
    : previous_(mvk::getLog().sink()), previousThreshold_(mvk::getLog().threshold()) {
    mvk::getLog().setSink(sink);
    mvk::getLog().setThreshold(threshold);
}

ScopedSink::~ScopedSink() {
    mvk::getLog().setSink(previous_);
    mvk::getLog().setThreshold(previousThreshold_);
}

}  // namespace crowdproxy
