#pragma once

// Crowd core
#include <mvkCore/Log.h>

#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <utility>

namespace mvk::redshiftplugin {

// Every message of the extension is filed under this module and this source path, so log
// filters written against earlier builds keep working.
constexpr int kExtensionLogModule = 1;
constexpr const char* kExtensionLogFile =
    "src/crowd/mvkCrowdRedShiftMayaExtension/redshift2649/../_shared/global/"
    "mvkCrowdRedShiftMayaExtension";

// Severities are the crowd core's: mvk::kLogSerious, mvk::kLogMissingData, mvk::kLogProgress.

namespace detail {
// One stream per thread, reused from message to message: making a fresh one (and its locale)
// cost more than composing most messages. Each message starts from the stream's first format.
struct ReusedStream {
    std::ostringstream stream;
    std::ios_base::fmtflags flags = stream.flags();
    std::streamsize precision = stream.precision();
    bool busy = false;
};
inline ReusedStream& reusedStream() {
    thread_local ReusedStream reused;
    return reused;
}
}  // namespace detail

// Asks the log first and only then composes the text, so a refused message costs nothing.
// compose receives a std::ostream& to stream the pieces of the text into.
template <class Compose>
void logMessage(int severity, int line, const char* function, Compose&& compose) {
    mvk::Log& log = mvk::getLog();
    const auto module = static_cast<mvk::LogModule>(kExtensionLogModule);
    const auto level = static_cast<mvk::LogSeverity>(severity);
    if (!log.mustLog(module, level)) {
        return;
    }
    detail::ReusedStream& reused = detail::reusedStream();
    if (reused.busy) {
        // A message composed while another one is: a stream of its own.
        std::ostringstream text;
        std::forward<Compose>(compose)(static_cast<std::ostream&>(text));
        log.trace(module, level, text.str().c_str(), kExtensionLogFile, line, function);
        return;
    }
    reused.busy = true;
    struct Release {
        detail::ReusedStream& reused;
        ~Release() { reused.busy = false; }
    } release{reused};
    std::ostringstream& text = reused.stream;
    text.str(std::string());
    text.clear();
    text.flags(reused.flags);
    text.precision(reused.precision);
    text.width(0);
    text.fill(' ');
    std::forward<Compose>(compose)(static_cast<std::ostream&>(text));
    log.trace(module, level, text.str().c_str(), kExtensionLogFile, line, function);
}

// The same, for a message whose text the caller keeps from one emission to the next.
inline void logText(int severity, int line, const char* function, const std::string& text) {
    mvk::Log& log = mvk::getLog();
    const auto module = static_cast<mvk::LogModule>(kExtensionLogModule);
    const auto level = static_cast<mvk::LogSeverity>(severity);
    if (!log.mustLog(module, level)) {
        return;
    }
    log.trace(module, level, text.c_str(), kExtensionLogFile, line, function);
}

namespace detail {
inline void reportEscapedException(const char* entryPoint, const char* what) noexcept {
    try {
        logMessage(kLogSerious, 0, entryPoint, [&](std::ostream& s) {
            s << entryPoint << " stopped early: " << what
              << ". The render contexts are kept as they were when it stopped.";
        });
    } catch (...) {
        // Out of memory even for the message: staying alive matters more than saying why.
    }
}
}  // namespace detail

// Runs the body of an exported entry point. The plug-in calls us through a C interface, so an
// exception escaping here would take the whole Maya session down; instead it is logged at
// severity 0 under the entry point's name and the call returns.
template <class Body>
void runEntryPoint(const char* entryPoint, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        detail::reportEscapedException(entryPoint, e.what());
    } catch (...) {
        detail::reportEscapedException(entryPoint, "unknown exception");
    }
}

}  // namespace mvk::redshiftplugin
