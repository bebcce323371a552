// The .ma reader: statements dispatched to their commands, plug names split, status texts.

#include "Reader.h"

// Maya stand-in
#include <maya/MString.h>
#include <mayareaders/SceneEdits.h>

// reader
#include "ReaderInternal.h"
#include "References.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace mayaascii {
namespace detail {

std::string statusText(const MStatus& status) {
    const MString text = status.errorString();
    const char* chars = text.asChar();
    return chars != nullptr ? std::string(chars) : std::string();
}

bool splitPlug(std::string_view nodeDotPlug, std::string& node, std::string& plug) {
    const size_t dot = nodeDotPlug.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == nodeDotPlug.size()) {
        return false;
    }
    node.assign(nodeDotPlug.data(), dot);
    plug.assign(nodeDotPlug.data() + dot + 1, nodeDotPlug.size() - dot - 1);
    return true;
}

PlugShape shapeOf(const std::string& plugPath) {
    PlugShape shape;
    shape.range = plugPath.find(':') != std::string::npos;
    const size_t lastDot = plugPath.rfind('.');
    const size_t leafStart = lastDot == std::string::npos ? 0 : lastDot + 1;
    const size_t leafEnd = plugPath.find('[', leafStart);
    shape.leaf = plugPath.substr(
        leafStart, leafEnd == std::string::npos ? std::string::npos : leafEnd - leafStart);
    return shape;
}

// The other commands (plug-ins, file information, locks, light links, metadata) give nothing the
// graph keeps, but their flags are checked like any other command's.
Reader::Handler Reader::handlerOf(std::string_view command) {
    static const std::pair<std::string_view, Handler> kHandlers[] = {
        {"connectAttr", &Reader::doConnectAttr},
        {"createNode", &Reader::doCreateNode},
        {"rename", &Reader::doRename},
        {"select", &Reader::doSelect},
        {"addAttr", &Reader::doAddAttr},
        {"parent", &Reader::doParent},
        {"disconnectAttr", &Reader::doDisconnectAttr},
        {"currentUnit", &Reader::doCurrentUnit},
        {"file", &Reader::doFile},
    };
    for (const auto& entry : kHandlers) {
        if (sameText(entry.first, command)) {
            return entry.second;
        }
    }
    return &Reader::doNothing;
}

bool Reader::knowCommand(std::string_view name) {
    // Statements come in runs of one command: the last one is tried first.
    if (command_ == nullptr || !sameText(command_->name, name)) {
        command_ = findCommand(name);
        handler_ = command_ != nullptr ? handlerOf(command_->name) : nullptr;
    }
    return command_ != nullptr;
}

ReadResult Reader::run() {
    for (;;) {
        const Token& token = lexer_.next();
        if (token.kind == TokenKind::Error) {
            lexerFailure();
            break;
        }
        if (token.kind == TokenKind::EndOfFile) {
            result_.ok = true;
            if (scope_ != nullptr && !scope_->replaying) {
                scope_->linearFactor = linearFactor_;
                scope_->angularFactor = angularFactor_;
                ScopeNotes notes;
                scope_->finish(notes);
                absorb(notes);
                if (tally_->stopped()) {
                    fatal(tally_->why(), lexer_.line());
                }
            }
            break;
        }
        if (token.kind == TokenKind::End) {
            continue;
        }
        statementLine_ = token.line;
        bool going = true;
        if (token.kind != TokenKind::Word) {
            warn("a statement cannot start with '" + std::string(token.text) + "'; skipped");
            going = skipRest();
        } else if (!knowCommand(token.text)) {
            warn("command '" + std::string(token.text) + "' is not read; statement skipped");
            going = skipRest();
        } else if (command_ == setAttrSpec_) {
            going = doSetAttr();
        } else {
            going = runCommand(*command_, handler_);
        }
        if (!going) {
            break;
        }
        if (tally_->stopped()) {
            fatal(tally_->why(), statementLine_);
            break;
        }
    }
    for (const auto& entry : unknownFlags_) {
        if (entry.second.later != 0 && entry.second.warning != std::string::npos) {
            std::ostringstream more;
            more << " (and in " << entry.second.later << " later statements)";
            result_.warnings[entry.second.warning].text += more.str();
        }
    }
    if (warningsLeftOut_ != 0) {
        std::ostringstream text;
        text << file_ << ": " << warningsLeftOut_ << " further warnings left out";
        result_.warnings.push_back(Diagnostic{0, text.str(), file_, false});
    }
    return std::move(result_);
}

bool Reader::fatal(const std::string& what, int line) {
    std::ostringstream text;
    text << file_ << ':' << line << ": " << what;
    result_.ok = false;
    result_.error = text.str();
    result_.errorLine = line;
    return false;
}

bool Reader::lexerFailure() {
    if (tally_->stopped()) {
        return fatal(tally_->why(), lexer_.line());
    }
    if (lexer_.failed()) {
        return fatal(lexer_.error(), lexer_.errorLine());
    }
    return fatal("the statement is not ended by ';'", statementLine_);
}

void Reader::warnAt(int line, const std::string& what, bool info) {
    if (result_.warnings.size() >= kMaxWarnings) {
        ++warningsLeftOut_;
        return;
    }
    std::ostringstream text;
    text << file_ << ':' << line << ": " << what;
    result_.warnings.push_back(Diagnostic{line, text.str(), file_, info});
}

void Reader::absorb(ScopeNotes& notes) {
    for (const ScopeNotes::Own& note : notes.own) {
        warnAt(note.line != 0 ? note.line : statementLine_, note.what, note.info);
    }
    for (Diagnostic& nested : notes.nested) {
        if (result_.warnings.size() >= kMaxWarnings) {
            ++warningsLeftOut_;
        } else {
            result_.warnings.push_back(std::move(nested));
        }
    }
}

bool Reader::skipRest() {
    return lexer_.skipStatement() ? true : lexerFailure();
}

// The tokens up to the ';', with ( "a" + "b" ) joins folded into one string.
bool Reader::collect(ItemList& items) {
    abandoned_ = false;
    for (;;) {
        const Token& token = lexer_.next();
        switch (token.kind) {
            case TokenKind::End:
                return true;
            case TokenKind::EndOfFile:
            case TokenKind::Error:
                return lexerFailure();
            case TokenKind::LParen: {
                const int joinLine = token.line;
                items.addEmpty(TokenKind::String, joinLine);
                bool expectString = true;
                for (;;) {
                    const Token& part = lexer_.next();
                    if (part.kind == TokenKind::EndOfFile || part.kind == TokenKind::Error) {
                        return lexerFailure();
                    }
                    if (part.kind == TokenKind::RParen && !expectString) {
                        break;
                    }
                    if (expectString && part.kind == TokenKind::String) {
                        items.appendToLast(part.text);
                        if (items.back().text.size() > Lexer::kMaxToken) {
                            return fatal("a joined string is longer than 16 MiB", joinLine);
                        }
                        expectString = false;
                    } else if (!expectString && part.kind == TokenKind::Plus) {
                        expectString = true;
                    } else {
                        warnAt(part.line,
                               "only strings joined with '+' may stand in ( ); "
                               "statement skipped");
                        items.clear();
                        abandoned_ = true;
                        if (part.kind == TokenKind::End) {
                            return true;
                        }
                        return skipRest();
                    }
                }
                break;
            }
            default:
                items.add(token);
                break;
        }
        if (items.size() > kMaxStatementTokens) {
            warn("statement too long to be read; skipped");
            items.clear();
            abandoned_ = true;
            return skipRest();
        }
    }
}

void Reader::warnUnknownFlag(std::string_view command, const std::string& flag, int line,
                             bool skipped) {
    const std::string key = std::string(command) + " " + flag + (skipped ? " 1" : " 0");
    auto [it, first] = unknownFlags_.try_emplace(key, UnknownFlagSeen{std::string::npos});
    if (!first) {
        ++it->second.later;
        return;
    }
    if (result_.warnings.size() < kMaxWarnings) {
        it->second.warning = result_.warnings.size();
    }
    warnAt(line, std::string(command) + ": flag " + flag + " not known; " +
                     (skipped ? "statement skipped" : "ignored"));
}

bool Reader::runCommand(const CommandDef& command, Handler handler) {
    items_.clear();
    if (!collect(items_)) {
        return false;
    }
    if (abandoned_) {
        return true;
    }
    ParsedArgs& parsed = parsed_;
    parseArguments(items_, command, parsed);
    const bool skipped = parsed.ambiguous();
    for (const UnknownFlag& flag : parsed.unknown) {
        warnUnknownFlag(command.name, flag.flag, flag.line, skipped);
    }
    for (const std::string& flag : parsed.withoutValues) {
        warn(std::string(command.name) + ": flag " + flag + " has no value");
    }
    if (!skipped) {
        (this->*handler)(parsed);
    }
    return true;
}

MObject Reader::resolveNode(const std::string& name, std::string& why) {
    return resolveSceneNode(name, why);
}

ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk) {
    Reader reader(source, nameForMessages, chunk, nullptr);
    return reader.run();
}

ReadResult readFromSource(ByteSource& source, const std::string& nameForMessages, size_t chunk,
                          FileScope* scope) {
    Reader reader(source, nameForMessages, chunk, scope);
    return reader.run();
}

}  // namespace detail

ReadResult readMayaAsciiText(std::string_view text, const std::string& nameForMessages) {
    detail::MemorySource source(text);
    // A short text needs no full-sized buffer (the lexer grows it for a longer token anyway).
    const size_t chunk = std::min(detail::Lexer::kDefaultChunk, text.size() + 1);
    ReadResult result = detail::readFromSource(source, nameForMessages, chunk);
    mayastub::dropUnreadCurveData();
    return result;
}

void attachAsciiReader(detail::ReferenceSession& session) {
    session.readText = [](detail::ByteSource& source, const std::string& nameForMessages,
                          size_t chunk, detail::FileScope* scope) {
        return detail::readFromSource(source, nameForMessages, chunk, scope);
    };
}

ReadResult readMayaAsciiFile(const std::string& path, const ReadOptions& options) {
    detail::FileSource source;
    std::string why;
    if (!source.open(path, why)) {
        ReadResult result;
        result.error = path + ": cannot open: " + why;
        return result;
    }
    detail::ReferenceSession session(options);
    attachAsciiReader(session);
    session.openScene(path);
    // Maya can save .ma files compressed; read as text they would only give pages of noise.
    // The scene is still the first file of the result, read not at all.
    std::string head;
    if (detail::readFileStart(path, 2, head) && head == "\x1f\x8b") {
        ReadResult result;
        result.error = path +
                       ": the file is gzip-compressed, not a Maya ASCII scene; decompress it "
                       "first (gunzip)";
        session.files[0].loaded = false;
        session.closeScene(result);
        return result;
    }
    const detail::ReadingMark mark(session.readingShown);
    ReadResult result;
    if (options.followReferences) {
        detail::FileScope scope(session, path);
        result = detail::readFromSource(source, path, detail::Lexer::kDefaultChunk, &scope);
    } else {
        result = detail::readFromSource(source, path, detail::Lexer::kDefaultChunk);
    }
    session.closeScene(result);
    return result;
}

ReadResult readMayaAsciiFile(const std::string& path) {
    return readMayaAsciiFile(path, ReadOptions());
}

}  // namespace mayaascii
