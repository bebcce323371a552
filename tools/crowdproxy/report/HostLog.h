// Every log record of a translation, kept compactly for the report: texts share large chunks,
// file and function names are stored once.
#pragma once

#include <mvkCore/Log.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Levels.h"

namespace crowdproxy {

struct StderrStyle;

struct LogEntry {
    int module = 0;
    int severity = 0;
    int line = 0;
    std::string_view text;
    std::string_view file;
    std::string_view function;
    std::string_view node;  // the proxy's full DAG path the record concerns; empty for none
};

class HostLog : public mvk::LogSink {
  public:
    // With an echo stream every record is also printed there as a stderr line in that style.
    explicit HostLog(std::ostream* echo = nullptr);
    HostLog(std::ostream* echo, const StderrStyle& style);
    ~HostLog() override;
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    void write(const mvk::LogRecord& record) override;
    void writeParts(int module, int severity, const char* text, const char* file, int line,
                    const char* function) override;

    // Records written from now on concern this proxy (its full DAG path); empty: none. The path
    // is copied; setting the one set last costs a compare.
    void setNode(std::string_view path);

    size_t size() const { return records_.size(); }
    // How many records of each level came.
    const LevelCounts& levels() const { return levels_; }
    LogEntry operator[](size_t i) const;
    // The echo is buffered; this hands what is pending to the stream.
    void flushEcho();

  private:
    // Where a record comes from. Records come from a few places in the code, so a record
    // keeps only its text and the number of its place.
    struct Site {
        uint32_t file;  // into names_
        uint32_t function;
        int32_t module;
        int32_t severity;
        int32_t line;
        bool operator==(const Site& other) const {
            return file == other.file && function == other.function && module == other.module &&
                   severity == other.severity && line == other.line;
        }
    };
    struct SiteHash {
        size_t operator()(const Site& site) const;
    };
    struct Record {
        uint32_t text;  // into texts_
        uint32_t site;  // into sites_
        uint32_t node;  // into nodes_, UINT32_MAX for none
    };
    // file and function: ids of names_.
    void add(int module, int severity, std::string_view text, uint32_t file, int line,
             uint32_t function);
    uint32_t textId(std::string_view text);
    uint32_t findText(std::string_view text);  // textId without noting what came before
    const char* storeText(std::string_view text);
    uint32_t nameId(std::string_view name, uint32_t& last);

    std::ostream* echo_;
    std::string pending_;
    std::deque<Record> records_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::vector<std::unique_ptr<char[]>> large_;
    size_t chunkUsed_ = 0;
    // Texts repeat (the same note about every proxy): a text met lately is kept once more
    // only when it has fallen out of this small table of recent ones, so unique texts cost no
    // index.
    std::deque<std::string_view> texts_;
    std::vector<uint32_t> recentTexts_;
    std::vector<uint32_t> textsByAddress_;  // the same, found by where the text was
    // For each text, the one that came right after it last time, and the text before this one:
    // a proxy's messages come in the order the proxy before it gave the same ones.
    std::vector<uint32_t> followers_;
    uint32_t lastText_ = UINT32_MAX;
    std::vector<std::string> names_;
    std::vector<bool> plainNames_;  // without a NUL inside, so comparable as C strings
    std::unordered_map<std::string, uint32_t> nameIds_;
    uint32_t lastFile_ = UINT32_MAX;
    uint32_t lastFunction_ = UINT32_MAX;
    std::vector<Site> sites_;
    std::unordered_map<Site, uint32_t, SiteHash> siteIds_;
    uint32_t lastSite_ = UINT32_MAX;
    std::vector<std::string> nodes_;
    std::unordered_map<std::string, uint32_t> nodeIds_;
    uint32_t currentNode_ = UINT32_MAX;
    std::unique_ptr<StderrStyle> style_;
    LevelCounts levels_;
};

// Installs a sink and threshold for the duration of a translation and puts the old ones back.
class ScopedSink {
  public:
    ScopedSink(mvk::LogSink* sink, int threshold);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    mvk::LogSink* previous_;
    int previousThreshold_;
};

}  // namespace crowdproxy
