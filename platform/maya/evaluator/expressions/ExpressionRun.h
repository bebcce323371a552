#pragma once

// Running a read expression: int, float and vector values with the language's conversions,
// local variables, loops under a step bound, the math functions. Inputs, outputs, named
// attributes and the time come from the caller.

#include "ExpressionSyntax.h"

#include <cstdint>
#include <map>
#include <string>

namespace mayastub {
namespace expressions {

class Context {
  public:
    virtual ~Context() = default;
    // The current frame in the scene's time unit, and the same time in seconds.
    virtual double frame() = 0;
    virtual double seconds() = 0;
    // .I[index]; .O[index] as it was before this run.
    virtual double input(int index) = 0;
    virtual double output(int index) = 0;
    // A named plug's value ("" for the expression's own object): false when there is none.
    // `size` is 1 for a number, 3 for a vector.
    virtual bool attribute(const std::string& node, const std::string& path, double value[3],
                           int& size) = 0;
};

struct RunResult {
    bool ok = true;
    // The outputs the run assigned, by index.
    std::map<int, double> outputs;
    // When not ok: what stopped the run, its line and why.
    std::string construct;
    int line = 0;
    std::string reason;
};

// At most this many loop steps are taken in one run; a run that needs more stops.
constexpr uint64_t kMaxLoopSteps = 1000000;

RunResult runExpression(const Program& program, Context& context,
                        uint64_t maxSteps = kMaxLoopSteps);

}  // namespace expressions
}  // namespace mayastub
