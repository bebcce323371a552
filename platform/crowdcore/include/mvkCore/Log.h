#pragma once

// The crowd core log: severities, records, sinks and a capturing sink for tests.

#include <mvkCore/Export.h>

#include <string>
#include <vector>

namespace mvk {

enum LogModule : int {
    kLogModuleCore = 0,
    kLogModuleRedshiftExtension = 1,
    kLogModuleCrowdIO = 2,
};

enum LogSeverity : int {
    kLogSerious = 0,
    kLogMissingData = 1,
    kLogProgress = 2,
};

struct LogRecord {
    int module = 0;
    int severity = 0;
    std::string text;
    std::string file;
    int line = 0;
    std::string function;
};

// Where traced messages go. With no sink installed the log prints to stderr.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
    // What trace hands over: the record's parts as they came (never null). A sink that keeps
    // its own copies can take them here without a LogRecord being built for each message.
    virtual void writeParts(int module, int severity, const char* text, const char* file, int line,
                            const char* function) {
        LogRecord record;
        record.module = module;
        record.severity = severity;
        record.text = text;
        record.file = file;
        record.line = line;
        record.function = function;
        write(record);
    }
};

class MVK_CORE_API Log {
  public:
    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // True when severity <= threshold.
    bool mustLog(LogModule module, LogSeverity severity) const;
    // Emits unconditionally: callers ask mustLog first so that they compose only wanted text.
    // Null texts are taken as empty; nothing is kept after the call.
    void trace(LogModule module, LogSeverity severity, const char* text, const char* file, int line,
               const char* function);

    // Defaults to 2 (everything); the host sets it. A negative threshold silences the log.
    void setThreshold(int threshold);
    int threshold() const { return threshold_; }

    // Null restores printing to stderr. The sink is not owned.
    void setSink(LogSink* sink);
    LogSink* sink() const { return sink_; }

  private:
    int threshold_;
    LogSink* sink_;
};

// The process-wide log, shared by every library of the process.
MVK_CORE_API Log& getLog();

// Formats a record the way the stderr printer does.
MVK_CORE_API std::string formatLogRecord(const LogRecord& record);

// Captures every traced record while it lives, then puts back the sink (and threshold) it found.
class LogCapture : public LogSink {
  public:
    LogCapture() : previousSink_(getLog().sink()), previousThreshold_(getLog().threshold()) {
        getLog().setSink(this);
    }
    explicit LogCapture(int threshold) : LogCapture() { getLog().setThreshold(threshold); }
    ~LogCapture() override {
        getLog().setSink(previousSink_);
        getLog().setThreshold(previousThreshold_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(const LogRecord& record) override { records_.push_back(record); }
    const std::vector<LogRecord>& records() const { return records_; }
    void clear() { records_.clear(); }

  private:
    LogSink* previousSink_;
    int previousThreshold_;
    std::vector<LogRecord> records_;
};

}  // namespace mvk
