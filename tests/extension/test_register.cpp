// Registration, the export-phase no-ops, purging, and what an escaping failure does.

#include "ExtensionTestSupport.h"

#include <maya/MStringArray.h>
#include <maya/MUintArray.h>
#include <mvkCrowdIO/CrowdIO.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

using namespace exttest;

namespace {

class RegisterTest : public ExtensionTest {};

const char* kVersionWarning2612 =
    "The Mirvak Redshift procedural has been build with Redshift API version 2613 while the "
    "calling Redshift plugin is using API version 2612. Please use a mirvak redshift procedural "
    "with the same API version when possible.";

TEST_F(RegisterTest, Register_MatchingVersionAppendsNodeTypeSilently) {
    MStringArray names;
    MUintArray values;
    names.append("someOtherType");
    values.append(7u);
    const uint64_t initsBefore = mvk::crowdio::initCallCount();
    const uint64_t finishesBefore = mvk::crowdio::finishCallCount();
    mvk::LogCapture capture(2);

    Register(names, values);

    ASSERT_EQ(names.length(), 2u);
    EXPECT_EQ(names[0], "someOtherType");
    EXPECT_EQ(names[1], "CrowdRenderProxy");
    ASSERT_EQ(values.length(), 2u);
    EXPECT_EQ(values[0], 7u);
    EXPECT_EQ(values[1], 31u);
    EXPECT_TRUE(capture.records().empty());
    EXPECT_EQ(mvk::crowdio::initCallCount(), initsBefore + 1);
    EXPECT_EQ(mvk::crowdio::finishCallCount(), finishesBefore + 1);
    EXPECT_FALSE(mvk::crowdio::isInitialised());
    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
}

TEST_F(RegisterTest, Register_MismatchedVersionWarnsOnceWhenSeriousMessagesAreWanted) {
    RS_SetAPIVersion(2612);
    for (int threshold : {0, 2, -1}) {
        SCOPED_TRACE(threshold);
        MStringArray names;
        MUintArray values;
        mvk::LogCapture capture(threshold);

        Register(names, values);

        ASSERT_EQ(names.length(), 1u);
        EXPECT_EQ(names[0], "CrowdRenderProxy");
        ASSERT_EQ(values.length(), 1u);
        EXPECT_EQ(values[0], 31u);
        const std::vector<mvk::LogRecord> records = capture.records();
        if (threshold < 0) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].module, 1);
        EXPECT_EQ(records[0].severity, 0);
        EXPECT_EQ(records[0].text, kVersionWarning2612);
        EXPECT_EQ(records[0].file, kLogFile);
        EXPECT_EQ(records[0].line, 96);
        EXPECT_EQ(records[0].function, "Register");
    }
}

TEST_F(RegisterTest, Register_VersionIsPrintedUnsigned) {
    RS_SetAPIVersion(4000000000u);
    MStringArray names;
    MUintArray values;
    mvk::LogCapture capture(0);
    Register(names, values);
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_NE(capture.records()[0].text.find("is using API version 4000000000. Please"),
              std::string::npos);
}

// Groups digits by three with commas, as many a user's locale does.
struct GroupingPunctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocale {
  public:
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

  private:
    std::locale previous_;
};

std::string versionWarningOf(uint32_t running) {
    RS_SetAPIVersion(running);
    MStringArray names;
    MUintArray values;
    mvk::LogCapture capture(0);
    Register(names, values);
    return capture.records().empty() ? std::string() : capture.records()[0].text;
}

TEST_F(RegisterTest, Register_NumbersReadTheSameWhateverTheGlobalLocale) {
    const std::locale grouping(std::locale::classic(), new GroupingPunctuation);
    const std::string expected =
        "The Mirvak Redshift procedural has been build with Redshift API version 2613 while the "
        "calling Redshift plugin is using API version 12345. Please use a mirvak redshift "
        "procedural with the same API version when possible.";
    {
        GlobalLocale set(grouping);
        EXPECT_EQ(versionWarningOf(12345), expected) << "locale set before the first message";
    }
    EXPECT_EQ(versionWarningOf(12345), expected);
    {
        GlobalLocale set(grouping);
        EXPECT_EQ(versionWarningOf(12345), expected) << "locale set after a message";
    }
}

// What Register has done by the time it asks for the running version, and by the time its
// warning is written.
struct RegisterProgress {
    const MStringArray* names = nullptr;
    const MUintArray* values = nullptr;
    std::vector<std::string> seen;

    void note(const char* moment) {
        seen.push_back(std::string(moment) + ": crowd I/O " +
                       (mvk::crowdio::isInitialised() ? "started" : "stopped") + ", " +
                       std::to_string(names->length()) + " name, " +
                       std::to_string(values->length()) + " value");
    }
};

class ProgressLog : public mvk::LogCapture {
  public:
    explicit ProgressLog(RegisterProgress& progress) : LogCapture(0), progress_(progress) {}
    void write(const mvk::LogRecord& record) override {
        LogCapture::write(record);
        progress_.note("warning");
    }

  private:
    RegisterProgress& progress_;
};

TEST_F(RegisterTest, Register_CrowdIOStartsBeforeTheVersionQueryAndStopsAfterTheWarning) {
    RS_SetAPIVersion(2612);
    MStringArray names;
    MUintArray values;
    RegisterProgress progress{&names, &values, {}};
    RS_SetAPIVersionObserver(
        [](void* user) { static_cast<RegisterProgress*>(user)->note("version query"); }, &progress);
    const uint64_t finishes = mvk::crowdio::finishCallCount();
    {
        ProgressLog log(progress);
        Register(names, values);
    }
    RS_SetAPIVersionObserver(nullptr, nullptr);

    EXPECT_EQ(progress.seen, (std::vector<std::string>{
                                 "version query: crowd I/O started, 1 name, 1 value",
                                 "warning: crowd I/O started, 1 name, 1 value",
                             }));
    EXPECT_EQ(mvk::crowdio::finishCallCount(), finishes + 1);
    EXPECT_FALSE(mvk::crowdio::isInitialised());
}

TEST_F(RegisterTest, PreExportAndExport_LeaveContextsUntouched) {
    std::vector<ProxyNodeEntry> entries = fullProxies(2);
    eval(entries);
    RecordingReceiver receiver;
    RSProcedural* procedural = newTestProcedural();
    container()[0].procedural = procedural;
    container()[0].targetObject = &receiver;
    const mvk::redshiftplugin::ProxyRenderParams before = container()[1].params;

    PreExport(entries.data(), entries.size(), MTime(3.0, MTime::kFilm));
    Export(entries.data(), entries.size(), MTime(3.0, MTime::kFilm));

    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(container()[0].procedural, procedural);
    EXPECT_EQ(container()[0].targetObject, &receiver);
    EXPECT_EQ(container()[1].params, before);
    EXPECT_EQ(receiver.purgeCount, 0);
    PurgeAll();  // while the receiver still lives
}

// Remembers, at each OnPurge, whether its procedural was still alive then.
class OrderCheckingReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override {
        ++purges;
        aliveAtPurge = procedural != nullptr && RS_IsLiveProcedural(procedural);
        if (log != nullptr) {
            log->push_back(name);
        }
    }
    void AttachProcedural(RSProcedural*) override {}

    RSProcedural* procedural = nullptr;
    int purges = 0;
    bool aliveAtPurge = false;
    std::string name;
    std::vector<std::string>* log = nullptr;
};

TEST_F(RegisterTest, PurgeAll_PurgesEachReceiverBeforeDeletingItsProcedural) {
    eval(fullProxies(3));
    std::vector<std::string> order;
    OrderCheckingReceiver receivers[3];
    for (int i = 0; i < 3; ++i) {
        receivers[i].name = "r" + std::to_string(i);
        receivers[i].log = &order;
        receivers[i].procedural = newTestProcedural();
        container()[i].procedural = receivers[i].procedural;
        container()[i].targetObject = &receivers[i];
    }
    const uint64_t liveBefore = RS_LiveProceduralCount();

    PurgeAll();

    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(order, (std::vector<std::string>{"r0", "r1", "r2"}));
    for (const OrderCheckingReceiver& r : receivers) {
        EXPECT_EQ(r.purges, 1);
        EXPECT_TRUE(r.aliveAtPurge);
        EXPECT_FALSE(RS_IsLiveProcedural(r.procedural));
    }
    EXPECT_EQ(RS_LiveProceduralCount(), liveBefore - 3);
}

TEST_F(RegisterTest, PurgeAll_TwiceAndWithoutContainerDoesNothing) {
    PurgeAll();
    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
    eval(fullProxies(1));
    RecordingReceiver receiver;
    container()[0].targetObject = &receiver;
    PurgeAll();
    PurgeAll();
    EXPECT_EQ(receiver.purgeCount, 1);
    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
}

TEST_F(RegisterTest, PurgeAll_RightAfterEvalOnlyDestroysContainer) {
    eval(fullProxies(2));
    const uint64_t invalidDeletes = RS_InvalidProceduralDeleteCount();
    mvk::LogCapture capture(2);
    PurgeAll();
    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalidDeletes);
    EXPECT_TRUE(capture.records().empty());

    // The next Eval starts from a new, empty container.
    eval({});
    ASSERT_TRUE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(container().capacity(), 0u);
}

TEST_F(RegisterTest, PurgeAll_ContextWhoseProceduralFailedIsPurgedWithoutDeletion) {
    eval(fullProxies(1));
    RecordingReceiver receiver;
    container()[0].targetObject = &receiver;
    const uint64_t invalidDeletes = RS_InvalidProceduralDeleteCount();
    PurgeAll();
    EXPECT_EQ(receiver.purgeCount, 1);
    EXPECT_EQ(RS_InvalidProceduralDeleteCount(), invalidDeletes);
}

TEST_F(RegisterTest, PurgeAll_ReleasesProceduralsDroppedByShrinkingEvalAfterTheContexts) {
    std::vector<ProxyNodeEntry> entries = fullProxies(3);
    eval(entries);
    std::vector<std::string> order;
    OrderCheckingReceiver receivers[3];
    for (int i = 0; i < 3; ++i) {
        receivers[i].name = "r" + std::to_string(i);
        receivers[i].log = &order;
        receivers[i].procedural = newTestProcedural();
        container()[i].procedural = receivers[i].procedural;
        container()[i].targetObject = &receivers[i];
    }

    eval(std::vector<ProxyNodeEntry>(entries.begin(), entries.begin() + 2));  // drops 2
    eval(std::vector<ProxyNodeEntry>(entries.begin(), entries.begin() + 1));  // drops 1
    // The shrinking resizes neither purge nor delete anything.
    for (const OrderCheckingReceiver& r : receivers) {
        EXPECT_EQ(r.purges, 0);
        EXPECT_TRUE(RS_IsLiveProcedural(r.procedural));
    }
    EXPECT_EQ(container().count(), 1u);

    PurgeAll();

    EXPECT_EQ(order, (std::vector<std::string>{"r0", "r2", "r1"}));
    for (const OrderCheckingReceiver& r : receivers) {
        EXPECT_EQ(r.purges, 1);
        EXPECT_TRUE(r.aliveAtPurge);
        EXPECT_FALSE(RS_IsLiveProcedural(r.procedural));
    }
    PurgeAll();
    EXPECT_EQ(receivers[2].purges, 1);
}

class ThrowingReceiver : public ProceduralReceiver {
  public:
    void OnPurge() override {
        ++purges;
        if (purges == 1) {
            throw std::runtime_error("receiver gone");
        }
    }
    void AttachProcedural(RSProcedural*) override {}
    int purges = 0;
};

TEST_F(RegisterTest, PurgeAll_EscapingExceptionIsLoggedAndContextsStayUsable) {
    eval(fullProxies(2));
    ThrowingReceiver throwing;
    RecordingReceiver second;
    RSProcedural* kept = newTestProcedural();
    container()[0].targetObject = &throwing;
    container()[1].targetObject = &second;
    container()[1].procedural = kept;
    mvk::LogCapture capture(0);

    PurgeAll();

    ASSERT_EQ(capture.records().size(), 1u);
    const mvk::LogRecord& record = capture.records()[0];
    EXPECT_EQ(record.module, 1);
    EXPECT_EQ(record.severity, 0);
    EXPECT_EQ(record.function, "PurgeAll");
    EXPECT_EQ(record.file, kLogFile);
    EXPECT_NE(record.text.find("receiver gone"), std::string::npos) << record.text;
    ASSERT_TRUE(RedShiftContextContainer::hasInstance());
    EXPECT_TRUE(RS_IsLiveProcedural(kept));

    PurgeAll();  // the retry finishes the job
    EXPECT_FALSE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(throwing.purges, 2);
    EXPECT_EQ(second.purgeCount, 1);
    EXPECT_FALSE(RS_IsLiveProcedural(kept));
}

TEST_F(RegisterTest, Eval_UnobtainableStorageIsLoggedAndContextsKept) {
    std::vector<ProxyNodeEntry> entries = fullProxies(2);
    eval(entries);
    container()[1].params.cacheName = "kept";
    mvk::LogCapture capture(0);

    // Far more contexts than any heap holds; the entries are never reached.
    Eval(entries.data(), uint64_t(1) << 62, MTime(1.0, MTime::kFilm), 0);

    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].severity, 0);
    EXPECT_EQ(capture.records()[0].function, "Eval");
    ASSERT_TRUE(RedShiftContextContainer::hasInstance());
    EXPECT_EQ(container().count(), 2u);
    EXPECT_EQ(container().capacity(), 8u);
    EXPECT_EQ(container()[1].params.cacheName, "kept");
}

}  // namespace
