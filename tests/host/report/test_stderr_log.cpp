// Log records as stderr lines, the level names and counts, and --fail-on's verdict.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/HostLog.h"
#include "report/Levels.h"
#include "report/StderrLog.h"

namespace {

using namespace crowdproxy;

constexpr const char* kExtensionFile = "src/crowd/x/_shared/global/Eval.cpp";

LogEntry entry(int severity, const char* function, const char* file, int line, const char* text,
               const char* node = "") {
    LogEntry e;
    e.module = 1;
    e.severity = severity;
    e.function = function;
    e.file = file;
    e.line = line;
    e.text = text;
    e.node = node;
    return e;
}

TEST(StderrLog, EachKindOfRecordHasItsForm) {
    struct Case {
        const char* what;
        LogEntry record;
        StderrStyle style;
        const char* line;
    };
    const StderrStyle plain;
    StderrStyle verbose;
    verbose.verbose = true;
    StderrStyle colour;
    colour.colour = true;
    const Case cases[] = {
        {"ASCII reader: its place once, in front",
         entry(1, "readMayaAsciiFile", "shot.ma", 18, "shot.ma:18: no node named 'x'"), plain,
         "shot.ma:18: warning: no node named 'x'\n"},
        {"binary reader: no line",
         entry(1, "readMayaBinaryFile", "shot.mb", 0, "shot.mb: byte 40: chunk cut"), verbose,
         "shot.mb: warning: byte 40: chunk cut\n"},
        {"a referenced file's text that does not start with its place is kept whole",
         entry(1, "readMayaAsciiFile", "rig.ma", 3, "text of its own"), plain,
         "rig.ma:3: warning: text of its own\n"},
        {"node types: the place in the text, not the record's",
         entry(1, "loadNodeTypes", "types.txt", 0, "types.txt:4: 0x1 is given again"), plain,
         "types.txt:4: warning: 0x1 is given again\n"},
        {"host", entry(0, "translate", "crowdproxy", 0, "Camera x matches no node"), verbose,
         "error: Camera x matches no node\n"},
        {"extension with its proxy",
         entry(1, "Eval", kExtensionFile, 129, "attribute not found", "|crowd1|proxy1"), plain,
         "warning: attribute not found (|crowd1|proxy1)\n"},
        {"extension, verbose", entry(2, "Eval", kExtensionFile, 129, "adding", "|p"), verbose,
         "info: adding (|p) [Eval, src/crowd/x/_shared/global/Eval.cpp:129]\n"},
        {"extension without a proxy", entry(0, "Create", kExtensionFile, 7, "no camera"), plain,
         "error: no camera\n"},
        {"colour on the level only", entry(1, "Eval", kExtensionFile, 1, "t"), colour,
         "\033[1;35mwarning\033[0m: t\n"},
        {"control bytes escaped as the page shows them",
         entry(1, "readMayaAsciiFile", "a\tb.ma", 2, "name \033[2J\b\x7F \xC2\x9B ok \xC3\xA9"),
         plain, "a\\x09b.ma:2: warning: name \\x1B[2J\\x08\\x7F \\xC2\\x9B ok \xC3\xA9\n"},
        {"severities beyond the three", entry(7, "Eval", kExtensionFile, 1, "t"), plain,
         "info: t\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendStderrLine(out, c.record, c.style);
        EXPECT_EQ(out, c.line) << c.what;
    }
}

TEST(StderrLog, QuietEchoKeepsErrorsAndWarningsButCountsEverything) {
    std::ostringstream echoed;
    StderrStyle quiet;
    quiet.quiet = true;
    {
        HostLog log(&echoed, quiet);
        log.writeParts(1, 2, "progress", kExtensionFile, 1, "Eval");
        log.writeParts(1, 1, "missing", kExtensionFile, 2, "Eval");
        log.writeParts(0, 0, "broken", "crowdproxy", 0, "translate");
        log.flushEcho();
        EXPECT_EQ(log.levels()[kLevelInfo], 1u);
        EXPECT_EQ(problemsLine(log.levels()), "1 error, 1 warning");
    }
    EXPECT_EQ(echoed.str(), "warning: missing\nerror: broken\n");
}

TEST(Levels, CountsLineAndGate) {
    LevelCounts none, warnings, errors;
    warnings.add(1);
    warnings.add(1);
    warnings.add(2);
    errors.add(0);
    errors.add(-3);  // more severe than an error is an error
    EXPECT_EQ(problemsLine(none), "0 errors, 0 warnings");
    EXPECT_EQ(problemsLine(warnings), "0 errors, 2 warnings");
    EXPECT_EQ(problemsLine(errors), "2 errors, 0 warnings");
    struct Case {
        int failOn;
        const LevelCounts& counts;
        bool proceduralFailed;
        bool fails;
    };
    const Case cases[] = {
        {-1, errors, true, false}, {0, none, false, false},  {0, warnings, false, false},
        {0, errors, false, true},  {0, none, true, true},    {1, warnings, false, true},
        {1, none, false, false},   {1, errors, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failsGate(c.failOn, c.counts, c.proceduralFailed), c.fails)
            << c.failOn << " " << problemsLine(c.counts) << " " << c.proceduralFailed;
    }
}

}  // namespace
