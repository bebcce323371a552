#pragma once

// Splits MEL statements as Maya writes them into tokens, pulling bytes from a ByteSource in
// fixed-size pieces. Values that nobody keeps are passed over with skipStatement(), which only
// looks for the ';' that ends the statement and never builds tokens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"

namespace mayaascii::detail {

enum class TokenKind {
    Word,    // bare word: node type, ":time1", "yes", "f", ...
    Flag,    // "-n", "-type"; never a negative number
    Number,  // "12", "-0.5", "3e-05"
    String,  // "..." with its escapes decoded
    LParen,  // '(' of a string join
    RParen,  // ')'
    Plus,    // '+' of a string join
    End,     // ';'
    EndOfFile,
    Error,  // see Lexer::error()
};

struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    // The word, the flag with its '-', the number as written, the decoded string; it lies in the
    // lexer's buffer, valid up to the next call of next() or skipStatement().
    std::string_view text;
    double number = 0.0;
    int line = 0;
};

// "inf", "-nan", "1.#INF", "-1.#IND", "nan(ind)" and the other ways C runtimes print infinities
// and NaNs; false for anything else.
bool specialNumber(std::string_view text, double& value);

class Lexer {
  public:
    static constexpr size_t kDefaultChunk = size_t(1) << 20;
    // Longest token kept in memory; anything longer is an input error, not a reason to grow.
    static constexpr size_t kMaxToken = size_t(16) << 20;

    explicit Lexer(ByteSource& source, size_t chunk = kDefaultChunk);

    // Next token; after an Error every call returns Error again.
    const Token& next();
    // Puts the last token back, so that the following next() returns it once more.
    void unget() { pushedBack_ = true; }
    // Passes over everything up to and including the next ';' outside strings and comments.
    // False at the end of the input (or on an error), with error() set.
    bool skipStatement();

    int line() const { return line_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    int errorLine() const { return errorLine_; }

  private:
    bool more();  // appends input after end_, keeping [pos_, end_); false at the end
    bool fail(const std::string& what, int line);
    bool scanString(Token& t);
    bool decodeString(int startLine);
    bool quickBare(Token& t);
    void scanBare(Token& t);
    size_t nanPayload(size_t length);
    bool skipString();
    // Where `c` next stands in [pos_, limit), or limit; see Mark.
    struct Mark;
    inline size_t nextOf(char c, Mark& mark, size_t limit);

    ByteSource& source_;
    std::vector<char> buffer_;
    size_t chunk_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool atStart_ = true;
    int line_ = 1;
    Token token_;
    std::string decoded_;  // the text of a string with escapes
    bool pushedBack_ = false;
    std::string error_;
    int errorLine_ = 0;
    // What a search for one byte learnt, as places in the buffer (moved along when the buffer
    // drops its front): it is not in [.., clearTo) and it is at foundAt. Passing over a
    // statement's strings one by one then never looks at the same bytes twice for its ';'.
    struct Mark {
        size_t clearTo = 0;
        size_t foundAt = SIZE_MAX;
    };
    Mark semicolon_;
    Mark quote_;
};

}  // namespace mayaascii::detail
