// The crowd core log: the threshold test, the sink hand-over and the stderr fallback.

#include <mvkCore/Log.h>

#include <cstdio>
#include <sstream>

namespace mvk {

Log::Log() : threshold_(2), sink_(nullptr) {}

bool Log::mustLog(LogModule /*module*/, LogSeverity severity) const {
    return static_cast<int>(severity) <= threshold_;
}

void Log::trace(LogModule module, LogSeverity severity, const char* text, const char* file,
                int line, const char* function) {
    text = text != nullptr ? text : "";
    file = file != nullptr ? file : "";
    function = function != nullptr ? function : "";
    if (sink_ != nullptr) {
        sink_->writeParts(static_cast<int>(module), static_cast<int>(severity), text, file, line,
                          function);
        return;
    }
    LogRecord record;
    record.module = static_cast<int>(module);
    record.severity = static_cast<int>(severity);
    record.text = text;
    record.file = file;
    record.line = line;
    record.function = function;
    const std::string formatted = formatLogRecord(record) + "\n";
    std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    std::fflush(stderr);
}

void Log::setThreshold(int threshold) {
    threshold_ = threshold;
}

void Log::setSink(LogSink* sink) {
    sink_ = sink;
}

Log& getLog() {
    static Log log;
    return log;
}

std::string formatLogRecord(const LogRecord& record) {
    static const char* const kSeverityNames[] = {"error", "warning", "info"};
    std::ostringstream out;
    if (record.severity >= 0 && record.severity <= 2) {
        out << kSeverityNames[record.severity];
    } else {
        out << "severity " << record.severity;
    }
    out << " [module " << record.module << "] " << record.function;
    if (!record.file.empty()) {
        out << " (" << record.file << ':' << record.line << ')';
    }
    out << ": " << record.text;
    return out.str();
}

}  // namespace mvk
