// Expressions alone: every construct the evaluator computes against values worked out by hand,
// and every construct it does not, quoted with its line.

#include "ExpressionRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace mayastub::expressions;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The language has no pi: texts that need it carry its digits.
#define PI "3.14159265358979323846"

// Frame 10 at 24 fps; .I[n] is n + 0.5; .O[n] held 100 + n before the run; "cube.tx" is 7 and
// "cube.t" is <<1, 2, 2>>; the own object's "ty" is -3.
class Fixture : public Context {
  public:
    double frame() override { return 10; }
    double seconds() override { return 10.0 / 24.0; }
    double input(int index) override { return index + 0.5; }
    double output(int index) override { return 100 + index; }
    bool attribute(const std::string& node, const std::string& path, double v[3],
                   int& size) override {
        size = 1;
        if (node == "cube" && path == "tx")
            v[0] = 7;
        else if (node == "ns:cube" && path == "tx")
            v[0] = 8;
        else if (node == "" && path == "ty")
            v[0] = -3;
        else if (node == "cube" && path == "t") {
            v[0] = 1, v[1] = 2, v[2] = 2;
            size = 3;
        } else
            return false;
        return true;
    }
};

RunResult run(const std::string& text, uint64_t maxSteps = kMaxLoopSteps) {
    Fixture f;
    return runExpression(*parseExpression(text), f, maxSteps);
}

struct Row {
    const char* text;
    std::map<int, double> outputs;
};

TEST(Expression, EveryConstructComputes) {
    const Row rows[] = {
        // the key use: a cache offset by a frame count
        {".O[0] = frame + 12;", {{0, 22}}},
        {".O[0] = time * 24;", {{0, 10}}},
        {".O[0] = .I[0] * .I[1];", {{0, 0.75}}},
        {".O[2] = .O[2] + 1;", {{2, 103}}},
        {".O[0] = cube.tx * 2; .O[1] = ns:cube.tx; .O[2] = .ty;", {{0, 14}, {1, 8}, {2, -3}}},
        {".O[0] = cube.t;", {{0, 3}}},  // a vector read as a number is its length
        // numbers: an int with an int stays an int
        {".O[0] = 7 / 2; .O[1] = 7 / 2.0; .O[2] = -7 / 2; .O[3] = 7 % 3; .O[4] = -7.5 % 2;",
         {{0, 3}, {1, 3.5}, {2, -3}, {3, 1}, {4, -1.5}}},
        {".O[0] = 1.5e2 + .5 + 2E-1;", {{0, 150.7}}},
        {".O[0] = 2 + 3 * 4 - 8 / 4; .O[1] = (2 + 3) * 4; .O[2] = -2 * -3; .O[3] = +4;",
         {{0, 12}, {1, 20}, {2, 6}, {3, 4}}},
        // variables and their types
        {"int $i = 2.9; float $f = 2.9; .O[0] = $i; .O[1] = $f;", {{0, 2}, {1, 2.9}}},
        {"$x = 5; $x = $x / 2; .O[0] = $x;", {{0, 2}}},  // undeclared: an int from its value
        {"float $a, $b = 3; .O[0] = $a; .O[1] = $b;", {{0, 0}, {1, 3}}},
        {"float $x = 1; $x += 2; $x -= 0.5; $x *= 4; $x /= 5; .O[0] = $x;", {{0, 2}}},
        {"int $i = 5; .O[0] = $i++; .O[1] = $i; .O[2] = --$i; .O[3] = $i--; .O[4] = $i;",
         {{0, 5}, {1, 6}, {2, 5}, {3, 5}, {4, 4}}},
        {".O[1]++; .O[0] += .I[1];", {{0, 101.5}, {1, 102}}},
        // vectors
        {"vector $v = <<1, 2, 3>>; .O[0] = $v.x; .O[1] = $v.y; .O[2] = $v.z;",
         {{0, 1}, {1, 2}, {2, 3}}},
        {"vector $a = <<1, 2, 3>>, $b = <<4, 5, 6>>; .O[0] = $a * $b; vector $c = $a ^ $b;"
         " .O[1] = $c.x; .O[2] = $c.y; .O[3] = $c.z;",
         {{0, 32}, {1, -3}, {2, 6}, {3, -3}}},
        {"vector $v = <<3, 0, 4>> * 2; .O[0] = $v; vector $w = $v / 2 - <<1, 1, 1>>;"
         " .O[1] = $w.x; .O[2] = -$w.z;",
         {{0, 10}, {1, 2}, {2, -3}}},
        {"vector $v = 2; .O[0] = $v.y; vector $u = unit(<<0, 3, 4>>); .O[1] = $u.z;"
         " .O[2] = dot(<<1, 0, 0>>, <<2, 9, 9>>); .O[3] = angle(<<1, 0, 0>>, <<0, 5, 0>>);"
         " vector $c = cross(<<1, 0, 0>>, <<0, 1, 0>>); .O[4] = $c.z; .O[5] = mag(<<3, 4, 0>>);",
         {{0, 2}, {1, 0.8}, {2, 2}, {3, kPi / 2}, {4, 1}, {5, 5}}},
        {"vector $v = abs(<<-1, 2, -3>>); .O[0] = $v.x + $v.z; .O[1] = (<<1, 2, 3>> == "
         "<<1, 2, 3>>);",
         {{0, 4}, {1, 1}}},
        // comparisons and logic
        {".O[0] = 1 < 2; .O[1] = 2 <= 1; .O[2] = 3 > 2.5; .O[3] = 2 >= 2; .O[4] = 1 == 1.0;"
         " .O[5] = 1 != 1;",
         {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 0}}},
        {".O[0] = 1 && 0; .O[1] = 0 || 2; .O[2] = !3; .O[3] = !0; .O[4] = 1 || 0 && 0;",
         {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}}},
        {".O[0] = frame > 5 ? 1 : 2; .O[1] = frame < 5 ? 1 : frame < 20 ? 2 : 3;",
         {{0, 1}, {1, 2}}},
        // control flow
        {"if (frame > 5) .O[0] = 1; else .O[0] = 2;", {{0, 1}}},
        {"if (frame < 5) { .O[0] = 1; } else if (frame < 11) { .O[0] = 2; } else .O[0] = 3;",
         {{0, 2}}},
        {"if (0) .O[0] = 1;", {}},
        {"int $i; float $s = 0; for ($i = 0; $i < 10; $i++) $s += $i; .O[0] = $s;", {{0, 45}}},
        {"float $s = 0; for (int $i = 1, $j = 10; $i <= $j; $i += 3) { $s += $i; } .O[0] = $s;",
         {{0, 22}}},
        {"int $n = 0; while ($n < 7) { $n++; if ($n == 3) continue; if ($n == 5) break; "
         ".O[0] += $n; }",
         {{0, 107}}},
        {"int $n = 0; do { $n += 2; } while ($n < 5); .O[0] = $n; do .O[1] = 1; while (0);",
         {{0, 6}, {1, 1}}},
        {"int $n = 0; for (;;) { if (++$n > 3) break; } .O[0] = $n;", {{0, 4}}},
        {"{ ; } /* a comment\n over lines */ .O[0] = 1; // and one to the end\n", {{0, 1}}},
        // the last statement of the text or of a block needs no ';'
        {".O[0] = frame + 1000", {{0, 1010}}},
        {"if (frame > 1) { .O[0] = 1 } else .O[0] = 2", {{0, 1}}},
        // the math functions (trigonometry in radians)
        {".O[0] = sin(" PI "); .O[1] = cos(0); .O[2] = tan(0.5); .O[3] = asin(1);"
         " .O[4] = acos(1); .O[5] = atan(1); .O[6] = atan2(1, -1);",
         {{0, std::sin(kPi)},
          {1, 1},
          {2, std::tan(0.5)},
          {3, kPi / 2},
          {4, 0},
          {5, kPi / 4},
          {6, 3 * kPi / 4}}},
        {".O[0] = sinh(1) - cosh(1); .O[1] = tanh(0); .O[2] = sind(90); .O[3] = cosd(180);"
         " .O[4] = tand(45); .O[5] = asind(1); .O[6] = acosd(0); .O[7] = atand(1);"
         " .O[8] = atan2d(1, 1);",
         {{0, -std::exp(-1.0)},
          {1, 0},
          {2, 1},
          {3, -1},
          {4, std::tan(kPi / 4)},
          {5, 90},
          {6, 90},
          {7, 45},
          {8, 45}}},
        {".O[0] = abs(-4); .O[1] = floor(-1.5); .O[2] = ceil(1.2); .O[3] = fmod(7, 3);"
         " .O[4] = fmod(-7, 3); .O[5] = pow(2, 10); .O[6] = sqrt(16); .O[7] = exp(1);"
         " .O[8] = log(exp(2)); .O[9] = log10(1000);",
         {{0, 4},
          {1, -2},
          {2, 2},
          {3, 1},
          {4, -1},
          {5, 1024},
          {6, 4},
          {7, std::exp(1.0)},
          {8, 2},
          {9, 3}}},
        {".O[0] = min(3, -1); .O[1] = max(3, -1); .O[2] = clamp(0, 1, 2); .O[3] = clamp(0, 1, -2);"
         " .O[4] = clamp(0, 1, 0.25); .O[5] = hypot(3, 4); .O[6] = cbrt(27);",
         {{0, -1}, {1, 3}, {2, 1}, {3, 0}, {4, 0.25}, {5, 5}, {6, 3}}},
        {".O[0] = linstep(0, 10, 2.5); .O[1] = linstep(0, 10, -1); .O[2] = linstep(0, 10, 11);"
         " .O[3] = smoothstep(0, 10, 2.5); .O[4] = smoothstep(0, 10, 12);"
         " .O[5] = hermite(0, 10, 0, 0, 0.5); .O[6] = hermite(0, 0, 1, 0, 0.5);",
         {{0, 0.25}, {1, 0}, {2, 1}, {3, 0.15625}, {4, 1}, {5, 5}, {6, 0.125}}},
        {"vector $h = hermite(<<0, 0, 0>>, <<2, 4, 6>>, <<0, 0, 0>>, <<0, 0, 0>>, 0.5);"
         " .O[0] = $h.z;",
         {{0, 3}}},
        {".O[0] = sign(-3); .O[1] = sign(0); .O[2] = sign(0.1); .O[3] = trunc(-2.7);"
         " .O[4] = trunc(2.7); .O[5] = deg_to_rad(180); .O[6] = rad_to_deg(" PI " / 2);",
         {{0, -1}, {1, 0}, {2, 1}, {3, -2}, {4, 2}, {5, kPi}, {6, 90}}},
    };
    for (const Row& row : rows) {
        const std::string text = row.text;
        const std::map<int, double>& want = row.outputs;
        const RunResult r = run(text);
        ASSERT_TRUE(r.ok) << text << ": " << r.construct << " (line " << r.line << ") " << r.reason;
        ASSERT_EQ(r.outputs.size(), want.size()) << text;
        for (const auto& [index, value] : want) {
            ASSERT_TRUE(r.outputs.count(index)) << text << " .O[" << index << "]";
            EXPECT_NEAR(r.outputs.at(index), value, 1e-12 * std::max(1.0, std::fabs(value)))
                << text << " .O[" << index << "]";
        }
    }
}

TEST(Expression, WhatCannotBeEvaluatedIsQuotedWithItsLine) {
    struct Bad {
        const char* text;
        const char* construct;
        int line;
        const char* reason;
    };
    const Bad rows[] = {
        {".O[0] = rand(1, 5);", "rand(1, 5)", 1, "cannot be evaluated"},
        {".O[0] = 1;\n.O[1] = noise(frame * 0.1) + 2;", "noise(frame * 0.1)", 2,
         "cannot be evaluated"},
        {".O[0] = 1;\n\nprint \"at frame \" ;", "print \"at frame \"", 3, "cannot be evaluated"},
        {".O[0] = `getAttr cube.tx`;", "`getAttr cube.tx`", 1, "cannot be evaluated"},
        {"proc float twice(float $x) { return $x * 2; }\n.O[0] = twice(2);",
         "proc float twice(float $x)", 1, "cannot be evaluated"},
        {".O[0] = myProc(frame);", "myProc(frame)", 1, "cannot be evaluated"},
        {"string $s = \"a\";", "string $s = \"a\"", 1, "cannot be evaluated"},
        {"float $a[3];", "float $a[3]", 1, "cannot be evaluated"},
        {"global float $g;", "global float $g", 1, "cannot be evaluated"},
        {"if (frame > 1)\n  setAttr cube.tx 3;", "setAttr cube.tx 3", 2, "cannot be evaluated"},
        {".O[0] = 1 +;", ";", 1, "is not understood"},
        {".O[0] = 1 .O[1] = 2;", ".", 1, "is not understood"},
        {".O[0] = (1;", ";", 1, "is not understood"},
        {".O[0] = 1 @ 2;", "@", 1, "is not understood"},
        {".O[0] = \"open", "\"", 1, "is not closed"},
        // found only when run
        {".O[0] = $nothing;", "$nothing", 1, "is not declared"},
        {".O[0] = 1 / 0;", "/", 1, "divides an int by zero"},
        {".O[0] = 2 ^ 3;", "^", 1, "is a cross product of vectors only"},
        {".O[0] = sqrt(1, 2);", "sqrt()", 1, "takes 1 argument"},
        {".O[0] = missing.tx;", "missing.tx", 1, "names no attribute"},
        {"cube.tx = 3;", "cube.tx", 1, "cannot be assigned"},
        {".I[0] = 3;", ".I[0]", 1, "is an input and cannot be assigned"},
        {"float $f = 2; .O[0] = $f.x;", ".x", 1, "is a component of a value that is not a vector"},
        {".O[0] = <<1, 2, 3>> < <<1, 2, 4>>;", "<", 1, "does not compare vectors"},
    };
    for (const Bad& row : rows) {
        const RunResult r = run(row.text);
        EXPECT_FALSE(r.ok) << row.text;
        EXPECT_EQ(r.construct, row.construct) << row.text;
        EXPECT_EQ(r.line, row.line) << row.text;
        EXPECT_EQ(r.reason, row.reason) << row.text;
    }
}

TEST(Expression, TextNestedPastReasonIsRefused) {
    const std::string parens =
        ".O[0] = " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
    std::string sum = ".O[0] = 1";
    for (int i = 0; i < 100000; ++i)
        sum += " + 1";
    std::string chain = "float $a;";
    for (int i = 0; i < 3000; ++i)
        chain += " $a =";
    chain += " 1;";
    for (const std::string& text :
         {parens, sum, chain, ".O[0] = " + std::string(100000, '!') + "1;"}) {
        const RunResult r = run(text);
        EXPECT_FALSE(r.ok) << text.substr(0, 40);
        EXPECT_EQ(r.reason, "is nested too deeply") << text.substr(0, 40);
    }
    // As deep as people write is fine.
    std::string fine = ".O[0] = 0";
    for (int i = 0; i < 300; ++i)
        fine += " + 1";
    EXPECT_EQ(run(fine + ";").outputs.at(0), 300);
}

TEST(Expression, LoopsStopAtTheStepBound) {
    const RunResult r = run("float $x = 0;\nwhile (1) { $x += 1; .O[0] = $x; }", 50);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.construct, "while");
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.reason, "ran past 50 steps");
    EXPECT_TRUE(run("for (int $i = 0; $i < 50; $i++) .O[0] = $i;", 50).ok);
    EXPECT_FALSE(run("for (int $i = 0; $i < 51; $i++) .O[0] = $i;", 50).ok);
    EXPECT_FALSE(run("do { } while (1);", 50).ok);
}

}  // namespace
