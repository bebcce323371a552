// Any bytes as an expression's text: reading it never fails, a text that cannot be evaluated says
// what and where, and a run ends (its loops under the step bound) without a crash.

#include <cmath>
#include <cstdint>
#include <string>

#include "ExpressionRun.h"
#include "FuzzCheck.h"

namespace {

class Fixed final : public mayastub::expressions::Context {
  public:
    double frame() override { return 12.0; }
    double seconds() override { return 0.5; }
    double input(int index) override { return index * 0.5; }
    double output(int index) override { return -index; }
    bool attribute(const std::string& node, const std::string&, double value[3],
                   int& size) override {
        if (node.empty())
            return false;
        value[0] = value[1] = value[2] = 1.0;
        size = node.size() % 2 == 0 ? 1 : 3;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mayastub::expressions;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto program = parseExpression(text);
    FUZZ_CHECK(program->evaluable || (!program->reason.empty() && program->constructLine >= 1),
               "a text that cannot be evaluated says why and where");
    Fixed context;
    const RunResult r = runExpression(*program, context, 10000);
    FUZZ_CHECK(r.ok || !r.reason.empty(), "a run that stops says why");
    return 0;
}
