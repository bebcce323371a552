// Tests of the MEL lexer: tokens, numbers, strings, skipped statements and errors.

#include "Lexer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using mayaascii::detail::Lexer;
using mayaascii::detail::MemorySource;
using mayaascii::detail::Token;
using mayaascii::detail::TokenKind;

namespace {

// Small pieces put every token across a piece boundary somewhere.
const size_t kChunks[] = {16, 17, 31, Lexer::kDefaultChunk};

std::string describe(const Token& t) {
    switch (t.kind) {
        case TokenKind::Word:
            return "W:" + std::string(t.text);
        case TokenKind::Flag:
            return "F:" + std::string(t.text);
        case TokenKind::Number:
            return "N:" + std::string(t.text);
        case TokenKind::String:
            return "S:" + std::string(t.text);
        case TokenKind::LParen:
            return "(";
        case TokenKind::RParen:
            return ")";
        case TokenKind::Plus:
            return "+";
        case TokenKind::End:
            return ";";
        case TokenKind::EndOfFile:
            return "EOF";
        case TokenKind::Error:
            return "ERR";
    }
    return "?";
}

std::vector<std::string> tokensOf(const std::string& text, size_t chunk,
                                  std::vector<int>* lines = nullptr) {
    MemorySource source(text);
    Lexer lexer(source, chunk);
    std::vector<std::string> out;
    for (;;) {
        const Token& t = lexer.next();
        out.push_back(describe(t));
        if (lines != nullptr) {
            lines->push_back(t.line);
        }
        if (t.kind == TokenKind::EndOfFile || t.kind == TokenKind::Error) {
            return out;
        }
    }
}

struct LexCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(Lexer_Tokens, MelStatementsSplitAsMayaWritesThem) {
    const LexCase cases[] = {
        {"setAttr \".t\" -type \"double3\" 0 2 -4 ;",
         {"W:setAttr", "S:.t", "F:-type", "S:double3", "N:0", "N:2", "N:-4", ";", "EOF"}},
        {"setAttr \".r\" -type \"double3\" -20 -40 0;",
         {"W:setAttr", "S:.r", "F:-type", "S:double3", "N:-20", "N:-40", "N:0", ";", "EOF"}},
        {"//Maya ASCII 2019 scene\n// x;y \"z\nrequires maya \"2019\";",
         {"W:requires", "W:maya", "S:2019", ";", "EOF"}},
        {"file -op \"v=0;\" \"a//b\";", {"W:file", "F:-op", "S:v=0;", "S:a//b", ";", "EOF"}},
        {"x \"a\\\"b\\\\c\\nd\\te\";", {"W:x", "S:a\"b\\c\nd\te", ";", "EOF"}},
        {"n 1e-05 -2.2472184362945465e-16 .5 -.5 34.999999999999993;",
         {"W:n", "N:1e-05", "N:-2.2472184362945465e-16", "N:.5", "N:-.5", "N:34.999999999999993",
          ";", "EOF"}},
        {"setAttr -k off \".v\" no;", {"W:setAttr", "F:-k", "W:off", "S:.v", "W:no", ";", "EOF"}},
        {"select -ne :time1;", {"W:select", "F:-ne", "W::time1", ";", "EOF"}},
        {"setAttr \".b\" -type \"string\" (\n\t\t\"a;\"\n\t\t+ \"b\");",
         {"W:setAttr", "S:.b", "F:-type", "S:string", "(", "S:a;", "+", "S:b", ")", ";", "EOF"}},
        {"connectAttr \"a.b\" \"c.d\"\n\t\t;", {"W:connectAttr", "S:a.b", "S:c.d", ";", "EOF"}},
        {"f 4 0 5 -2 -5\r\n mu 0 4;",
         {"W:f", "N:4", "N:0", "N:5", "N:-2", "N:-5", "W:mu", "N:0", "N:4", ";", "EOF"}},
        {"a / b 1abc nan -;", {"W:a", "W:/", "W:b", "W:1abc", "N:nan", "W:-", ";", "EOF"}},
        {"f -ci -n -nan -info inf true Inf -x1 +y;",
         {"W:f", "F:-ci", "F:-n", "N:-nan", "F:-info", "N:inf", "W:true", "N:Inf", "F:-x1", "W:+y",
          ";", "EOF"}},
        {"", {"EOF"}},
        {"\xEF\xBB\xBF//Maya ASCII 2024 scene\nrequires;", {"W:requires", ";", "EOF"}},
        {"\xEF\xBB", {"W:\xEF\xBB", "EOF"}},
        // Longer than a piece, with and without an escape past the first piece.
        {"s \"abcdefghijklmnopqrstuvwxyz0123456789\" -nan(ind);",
         {"W:s", "S:abcdefghijklmnopqrstuvwxyz0123456789", "N:-nan(ind)", ";", "EOF"}},
        {"s \"abcdefghijklmnopqrstuvwxyz\\\"0123\\n456789\";",
         {"W:s", "S:abcdefghijklmnopqrstuvwxyz\"0123\n456789", ";", "EOF"}},
    };
    for (const LexCase& c : cases) {
        for (size_t chunk : kChunks) {
            EXPECT_EQ(tokensOf(c.text, chunk), c.tokens) << c.text << " / chunk " << chunk;
        }
    }
}

TEST(Lexer_Tokens, NumbersCarryTheirValue) {
    MemorySource source("1 -0.25 3e-2 +7");
    Lexer lexer(source);
    EXPECT_DOUBLE_EQ(lexer.next().number, 1.0);
    EXPECT_DOUBLE_EQ(lexer.next().number, -0.25);
    EXPECT_DOUBLE_EQ(lexer.next().number, 0.03);
    const Token& plus = lexer.next();
    EXPECT_EQ(plus.kind, TokenKind::Number);
    EXPECT_DOUBLE_EQ(plus.number, 7.0);
}

// Integers, read without from_chars where they are short, give exactly what it gives.
TEST(Lexer_Tokens, IntegersMatchFromChars) {
    const char* const cases[] = {"0",
                                 "-0",
                                 "7",
                                 "-12",
                                 "+5",
                                 "007",
                                 "123456789012345",
                                 "-999999999999999",
                                 "1234567890123456",
                                 "9007199254740993"};
    for (const char* text : cases) {
        MemorySource source(text);
        Lexer lexer(source);
        const Token& t = lexer.next();
        ASSERT_EQ(t.kind, TokenKind::Number) << text;
        const char* first = text + (text[0] == '+' ? 1 : 0);
        double expected = 0.0;
        std::from_chars(first, text + std::strlen(text), expected);
        EXPECT_EQ(std::memcmp(&t.number, &expected, sizeof expected), 0) << text;
    }
}

struct SpecialCase {
    const char* text;
    int sign;  // +1 or -1
    bool infinite;
};

// Infinities and NaNs as each platform's C runtime prints them.
TEST(Lexer_Tokens, InfinitiesAndNansInEveryPlatformsSpelling) {
    const SpecialCase cases[] = {
        {"inf", 1, true},         {"-inf", -1, true},       {"+inf", 1, true},
        {"INF", 1, true},         {"Infinity", 1, true},    {"-infinity", -1, true},
        {"nan", 1, false},        {"-nan", -1, false},      {"NaN", 1, false},
        {"nan(ind)", 1, false},   {"-nan(ind)", -1, false}, {"nan(snan)", 1, false},
        {"1.#INF", 1, true},      {"-1.#INF", -1, true},    {"1.#INF00", 1, true},
        {"-1.#INF000", -1, true}, {"1.#IND", 1, false},     {"-1.#IND", -1, false},
        {"-1.#IND00", -1, false}, {"1.#QNAN", 1, false},    {"1.#QNAN0", 1, false},
        {"-1.#QNAN", -1, false},  {"1.#SNAN", 1, false},    {"1.#SNAN0", 1, false},
    };
    for (size_t chunk : kChunks) {
        for (const SpecialCase& c : cases) {
            const std::string text = std::string("setAttr \".tx\" ") + c.text + ";";
            MemorySource source(text);
            Lexer lexer(source, chunk);
            lexer.next();
            lexer.next();
            const Token& t = lexer.next();
            ASSERT_EQ(t.kind, TokenKind::Number) << c.text;
            EXPECT_EQ(t.text, c.text);
            EXPECT_EQ(std::isinf(t.number), c.infinite) << c.text;
            EXPECT_EQ(std::isnan(t.number), !c.infinite) << c.text;
            EXPECT_EQ(std::signbit(t.number), c.sign < 0) << c.text;
            EXPECT_EQ(lexer.next().kind, TokenKind::End) << c.text;
        }
    }
    // Near misses stay what they were.
    EXPECT_EQ(tokensOf("-information 1.#INFX nanny nan(a b) -in 1.#", 16),
              (std::vector<std::string>{"F:-information", "W:1.#INFX", "W:nanny", "N:nan", "(",
                                        "W:a", "W:b", ")", "F:-in", "W:1.#", "EOF"}));
}

TEST(Lexer_Tokens, LinesCountedAcrossCommentsAndContinuations) {
    std::vector<int> lines;
    tokensOf("// head\n\ncreateNode mesh\n\t\t-n \"a\"\n;\nx \"p\\\nq\" y;", 16, &lines);
    // createNode mesh -n a ; x "pq" y ; EOF
    EXPECT_EQ(lines, (std::vector<int>{3, 3, 4, 4, 5, 6, 6, 7, 7, 7}));
}

TEST(Lexer_Skip, SkipsToTheSemicolonOutsideStringsAndComments) {
    const char* text = "setAttr \".vt[0:1]\" 1 2 3\n 4 5 6 \"in;side\" // c;omment\n 7;\nnext;";
    for (size_t chunk : kChunks) {
        MemorySource source(text);
        Lexer lexer(source, chunk);
        EXPECT_EQ(lexer.next().text, "setAttr");
        EXPECT_EQ(lexer.next().text, ".vt[0:1]");
        ASSERT_TRUE(lexer.skipStatement()) << chunk;
        const Token& next = lexer.next();
        EXPECT_EQ(next.text, "next") << chunk;
        EXPECT_EQ(next.line, 4) << chunk;
    }
}

// What one search for ';' or '"' learnt is reused by the next skip: it must not outlive the
// bytes it was about, across strings, refills and tokens read in between.
TEST(Lexer_Skip, StatementsSkippedInARowEachEndAtTheirOwnSemicolon) {
    const char* text =
        "a \"x;\" b/c \"y\\\";z\" ;\nb \"q\" w ; c \"\\\\\" /d \"e;\";\n"
        "d x/y \"\" \"\" \"\" ;\nnext;";
    for (size_t chunk : kChunks) {
        MemorySource source(text);
        Lexer lexer(source, chunk);
        std::vector<std::string> starts;
        for (int i = 0; i < 4; ++i) {
            starts.emplace_back(lexer.next().text);
            ASSERT_TRUE(lexer.skipStatement()) << chunk << " " << i;
        }
        EXPECT_EQ(starts, (std::vector<std::string>{"a", "b", "c", "d"})) << chunk;
        const Token& next = lexer.next();
        EXPECT_EQ(next.text, "next") << chunk;
        EXPECT_EQ(next.line, 4) << chunk;
    }
}

TEST(Lexer_Skip, PushedBackEndIsTheEndOfTheStatement) {
    MemorySource source("a; b;");
    Lexer lexer(source);
    lexer.next();
    lexer.next();
    lexer.unget();
    ASSERT_TRUE(lexer.skipStatement());
    EXPECT_EQ(lexer.next().text, "b");
}

struct ErrorCase {
    const char* text;
    bool skip;  // reach the fault through skipStatement instead of next
    const char* error;
    int line;
};

TEST(Lexer_Errors, MalformedInputStopsWithTheLineOfTheFault) {
    const ErrorCase cases[] = {
        {"a;\nb \"open", false, "unterminated string", 2},
        {"a;\nb \"open\nc\";", false, "unterminated string", 2},
        {"a \"x\\", false, "unterminated string", 1},
        {"a 1 2\n3 \"open", true, "unterminated string", 2},
        {"a\n\n \"x\n\";", true, "unterminated string", 3},
    };
    for (const ErrorCase& c : cases) {
        for (size_t chunk : kChunks) {
            MemorySource source(c.text);
            Lexer lexer(source, chunk);
            lexer.next();
            if (c.skip) {
                EXPECT_FALSE(lexer.skipStatement());
            } else {
                while (lexer.next().kind != TokenKind::Error) {
                    ASSERT_FALSE(lexer.failed());
                }
            }
            EXPECT_EQ(lexer.error(), c.error) << c.text;
            EXPECT_EQ(lexer.errorLine(), c.line) << c.text;
            EXPECT_EQ(lexer.next().kind, TokenKind::Error) << "errors are sticky";
        }
    }
}

// The longest string is kept whole, escaped or not; one byte more is an input error.
TEST(Lexer_Errors, StringsLongerThanTheLimitAreRefused) {
    struct LongCase {
        size_t length;
        bool escaped;
        bool kept;
    };
    const LongCase cases[] = {
        {Lexer::kMaxToken, false, true},
        {Lexer::kMaxToken, true, true},
        {Lexer::kMaxToken + 1, false, false},
        {Lexer::kMaxToken + 1, true, false},
    };
    for (const LongCase& c : cases) {
        std::string text = "a\n\"";
        text.append(c.escaped ? c.length - 1 : c.length, 'x');
        if (c.escaped) {
            text.insert(5, "\\t");
        }
        text += "\";";
        MemorySource source(text);
        Lexer lexer(source, 31);
        lexer.next();
        const Token& t = lexer.next();
        if (c.kept) {
            ASSERT_EQ(t.kind, TokenKind::String) << lexer.error();
            EXPECT_EQ(t.text.size(), c.length);
            EXPECT_EQ(lexer.next().kind, TokenKind::End);
        } else {
            EXPECT_EQ(t.kind, TokenKind::Error);
            EXPECT_EQ(lexer.error(), "a string is longer than 16 MiB");
            EXPECT_EQ(lexer.errorLine(), 2);
        }
    }
}

TEST(Lexer_Skip, MissingSemicolonReportsTheEndWithoutError) {
    MemorySource source("setAttr \".vt[0:2]\" 1 2 3");
    Lexer lexer(source, 16);
    lexer.next();
    EXPECT_FALSE(lexer.skipStatement());
    EXPECT_FALSE(lexer.failed());
}

TEST(Lexer_Tokens, BinaryGarbageEndsWithoutHanging) {
    std::string garbage;
    for (int i = 0; i < 5000; ++i) {
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    }
    for (size_t chunk : kChunks) {
        MemorySource source(garbage);
        Lexer lexer(source, chunk);
        size_t count = 0;
        while (lexer.next().kind != TokenKind::EndOfFile && !lexer.failed()) {
            ASSERT_LT(++count, garbage.size());
        }
    }
}

}  // namespace
