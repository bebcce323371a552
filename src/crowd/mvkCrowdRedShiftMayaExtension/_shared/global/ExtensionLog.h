#pragma once

// How the extension composes and files its log messages, and the guard around each entry point.

// Crowd core
#include <mvkCore/Log.h>

#include <exception>
#include <ios>
#include <locale>
#include <new>
#include <optional>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

namespace mvk::redshiftplugin {

// Every message of the extension is filed under this module and this source path, so log
// filters written against earlier builds keep working.
constexpr int kExtensionLogModule = 1;
constexpr const char* kExtensionLogFile =
    "src/crowd/mvkCrowdRedShiftMayaExtension/redshift2649/../_shared/global/"
    "mvkCrowdRedShiftMayaExtension";

// Severities are the crowd core's: mvk::kLogSerious, mvk::kLogMissingData, mvk::kLogProgress.

// Composes the messages of one entry point call. One stream serves them all, made on the first
// message that is wanted (a fresh stream per message cost more than composing most texts), and
// its text is handed to the log where it was written. It formats in the classic locale whatever
// the process's global locale is, so a number reads the same in every log.
class MessageComposer {
  public:
    MessageComposer() = default;
    MessageComposer(const MessageComposer&) = delete;
    MessageComposer& operator=(const MessageComposer&) = delete;

    // Asks the log first and only then composes the text, so a refused message costs nothing.
    // compose receives a std::ostream& to stream the pieces of the text into.
    template <class Compose>
    void emit(int severity, int line, const char* function, Compose&& compose) {
        mvk::Log& log = mvk::getLog();
        const auto module = static_cast<mvk::LogModule>(kExtensionLogModule);
        const auto level = static_cast<mvk::LogSeverity>(severity);
        if (!log.mustLog(module, level)) {
            return;
        }
        std::ostream& text = freshStream();
        std::forward<Compose>(compose)(text);
        log.trace(module, level, m_text.text.c_str(), kExtensionLogFile, line, function);
    }

    // The same for a text made of plain pieces alone, as the commonest messages are: compose
    // receives a PlainText& to stream them into, and they are appended as they are, which is
    // what a stream would write. Numbers do not compile there; they go through emit.
    class PlainText {
      public:
        explicit PlainText(std::string& text) : m_text(text) {}
        PlainText& operator<<(std::string_view piece) {
            m_text.append(piece);
            return *this;
        }

      private:
        std::string& m_text;
    };
    template <class Compose>
    void emitPlain(int severity, int line, const char* function, Compose&& compose) {
        mvk::Log& log = mvk::getLog();
        const auto module = static_cast<mvk::LogModule>(kExtensionLogModule);
        const auto level = static_cast<mvk::LogSeverity>(severity);
        if (!log.mustLog(module, level)) {
            return;
        }
        m_text.text.clear();
        PlainText text(m_text.text);
        std::forward<Compose>(compose)(text);
        log.trace(module, level, m_text.text.c_str(), kExtensionLogFile, line, function);
    }

  private:
    // Appends to a string that keeps its room from one message to the next.
    struct TextBuffer : std::streambuf {
        std::string text;

      protected:
        std::streamsize xsputn(const char* bytes, std::streamsize n) override {
            text.append(bytes, static_cast<std::size_t>(n));
            return n;
        }
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof())) {
                text.push_back(traits_type::to_char_type(c));
            }
            return traits_type::not_eof(c);
        }
    };

    std::ostream& freshStream() {
        if (!m_stream) {
            m_stream.emplace(&m_text);
            m_stream->imbue(std::locale::classic());
            m_flags = m_stream->flags();
            m_precision = m_stream->precision();
        }
        m_text.text.clear();
        std::ostream& stream = *m_stream;
        stream.clear();
        stream.flags(m_flags);
        stream.precision(m_precision);
        stream.width(0);
        stream.fill(' ');
        return stream;
    }

    TextBuffer m_text;
    std::optional<std::ostream> m_stream;
    std::ios_base::fmtflags m_flags{};
    std::streamsize m_precision = 0;
};

// One message composed on its own, for the entry points that emit a few at most.
template <class Compose>
void logMessage(int severity, int line, const char* function, Compose&& compose) {
    MessageComposer composer;
    composer.emit(severity, line, function, std::forward<Compose>(compose));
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
