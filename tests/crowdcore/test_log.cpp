// Tests of the crowd core log: threshold, sinks, capture and the stderr fallback.

#include <mvkCore/Log.h>

#include <gtest/gtest.h>

namespace {

using mvk::getLog;
using mvk::LogCapture;

TEST(Log, ThresholdDefaultsToTwoAndDecidesMustLog) {
    EXPECT_EQ(getLog().threshold(), 2);
    struct Case {
        int threshold;
        int severity;
        bool wanted;
    };
    const Case cases[] = {{2, 0, true}, {2, 2, true},  {1, 1, true},  {1, 2, false},
                          {0, 0, true}, {0, 1, false}, {-1, 0, false}};
    LogCapture capture;  // puts the threshold back
    for (const Case& c : cases) {
        getLog().setThreshold(c.threshold);
        EXPECT_EQ(getLog().mustLog(mvk::kLogModuleRedshiftExtension,
                                   static_cast<mvk::LogSeverity>(c.severity)),
                  c.wanted)
            << "threshold " << c.threshold << " severity " << c.severity;
    }
}

TEST(Log, CaptureRecordsEveryFieldAndRestoresWhatItFound) {
    mvk::LogSink* before = getLog().sink();
    {
        LogCapture capture(0);
        EXPECT_EQ(getLog().threshold(), 0);
        getLog().trace(mvk::kLogModuleRedshiftExtension, mvk::kLogMissingData, "missing attr",
                       "some/file", 273, "Eval");
        getLog().trace(mvk::kLogModuleCore, mvk::kLogSerious, nullptr, nullptr, 0, nullptr);
        ASSERT_EQ(capture.records().size(), 2u);
        const mvk::LogRecord& r = capture.records()[0];
        EXPECT_EQ(r.module, 1);
        EXPECT_EQ(r.severity, 1);
        EXPECT_EQ(r.text, "missing attr");
        EXPECT_EQ(r.file, "some/file");
        EXPECT_EQ(r.line, 273);
        EXPECT_EQ(r.function, "Eval");
        EXPECT_EQ(capture.records()[1].text, "");
        {
            LogCapture inner;
            getLog().trace(mvk::kLogModuleCore, mvk::kLogProgress, "inner", "", 1, "f");
            EXPECT_EQ(inner.records().size(), 1u);
        }
        getLog().trace(mvk::kLogModuleCore, mvk::kLogProgress, "outer", "", 1, "f");
        EXPECT_EQ(capture.records().size(), 3u);
    }
    EXPECT_EQ(getLog().sink(), before);
    EXPECT_EQ(getLog().threshold(), 2);
}

TEST(Log, WithoutASinkMessagesGoToStderr) {
    ASSERT_EQ(getLog().sink(), nullptr);
    testing::internal::CaptureStderr();
    getLog().trace(mvk::kLogModuleRedshiftExtension, mvk::kLogSerious, "version mismatch", "f.cpp",
                   96, "Register");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "error [module 1] Register (f.cpp:96): version mismatch\n");
}

}  // namespace
