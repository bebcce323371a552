// The tree walker behind expressions. Numbers follow the language: an int stays an int through
// + - * / % with another int (division truncates), anything with a float is a float, a vector
// read as a number is its length and a number read as a vector is <<n, n, n>>.

#include "ExpressionRun.h"

#include <cmath>
#include <unordered_map>

namespace mayastub {
namespace expressions {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Val {
    enum Kind { kInt, kFloat, kVector } kind = kFloat;
    double v[3] = {0, 0, 0};

    static Val integer(double x) {
        Val r;
        r.kind = kInt;
        r.v[0] = std::trunc(x);
        return r;
    }
    static Val number(double x) {
        Val r;
        r.v[0] = x;
        return r;
    }
    static Val vector(double x, double y, double z) {
        Val r;
        r.kind = kVector;
        r.v[0] = x;
        r.v[1] = y;
        r.v[2] = z;
        return r;
    }
    bool isVector() const { return kind == kVector; }
    double scalar() const {
        return isVector() ? std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) : v[0];
    }
    Val asVector() const { return isVector() ? *this : vector(v[0], v[0], v[0]); }
    bool truth() const { return scalar() != 0.0; }
};

// What stops a run: the construct, its line, why.
struct Halt {
    std::string construct;
    int line;
    std::string reason;
};

enum class Flow { kNext, kBreak, kContinue };

class Runner {
  public:
    Runner(Context& context, uint64_t maxSteps) : m_c(context), m_maxSteps(maxSteps) {}

    std::map<int, double> outputs;

    void block(const Node& b) {
        for (const auto& s : b.children)
            if (statement(*s) != Flow::kNext)
                return;
    }

    // A break or continue outside a loop ends the block it is in, as MEL lets it.
    Flow statement(const Node& s) {
        switch (s.kind) {
            case NodeKind::kEmpty:
                return Flow::kNext;
            case NodeKind::kBlock:
                for (const auto& c : s.children) {
                    const Flow f = statement(*c);
                    if (f != Flow::kNext)
                        return f;
                }
                return Flow::kNext;
            case NodeKind::kBreak:
                return Flow::kBreak;
            case NodeKind::kContinue:
                return Flow::kContinue;
            case NodeKind::kDeclare:
                declare(s);
                return Flow::kNext;
            case NodeKind::kIf:
                if (eval(*s.children[0]).truth())
                    return statement(*s.children[1]);
                if (s.children.size() > 2)
                    return statement(*s.children[2]);
                return Flow::kNext;
            case NodeKind::kWhile:
                while (eval(*s.children[0]).truth()) {
                    step(s);
                    if (statement(*s.children[1]) == Flow::kBreak)
                        break;
                }
                return Flow::kNext;
            case NodeKind::kDo:
                do {
                    step(s);
                    if (statement(*s.children[0]) == Flow::kBreak)
                        break;
                } while (eval(*s.children[1]).truth());
                return Flow::kNext;
            case NodeKind::kFor: {
                list(*s.children[0]);
                const Node& cond = *s.children[1];
                while (cond.children.empty() || evalList(cond).truth()) {
                    step(s);
                    if (statement(*s.children[3]) == Flow::kBreak)
                        break;
                    list(*s.children[2]);
                }
                return Flow::kNext;
            }
            default:
                eval(s);
                return Flow::kNext;
        }
    }

  private:
    struct Variable {
        Val::Kind type;
        Val value;
    };

    void step(const Node& loop) {
        if (++m_steps > m_maxSteps)
            throw Halt{loop.kind == NodeKind::kFor     ? "for"
                       : loop.kind == NodeKind::kWhile ? "while"
                                                       : "do",
                       loop.line, "ran past " + std::to_string(m_maxSteps) + " steps"};
    }

    void list(const Node& l) {
        for (const auto& c : l.children)
            statement(*c);
    }
    Val evalList(const Node& l) {
        Val last;
        for (const auto& c : l.children)
            last = eval(*c);
        return last;
    }

    static Val convert(const Val& v, Val::Kind to) {
        switch (to) {
            case Val::kInt:
                return Val::integer(v.scalar());
            case Val::kFloat:
                return Val::number(v.scalar());
            case Val::kVector:
                return v.asVector();
        }
        return v;
    }

    void declare(const Node& d) {
        const Val::Kind type = d.name == "int"     ? Val::kInt
                               : d.name == "float" ? Val::kFloat
                                                   : Val::kVector;
        for (const auto& c : d.children) {
            const Node& var = c->kind == NodeKind::kAssign ? *c->children[0] : *c;
            Val init = type == Val::kVector ? Val::vector(0, 0, 0)
                       : type == Val::kInt  ? Val::integer(0)
                                            : Val::number(0);
            if (c->kind == NodeKind::kAssign)
                init = convert(eval(*c->children[1]), type);
            m_vars[var.name] = Variable{type, init};
        }
    }

    Val read(const Node& n) {
        switch (n.kind) {
            case NodeKind::kVariable: {
                auto it = m_vars.find(n.name);
                if (it == m_vars.end())
                    throw Halt{"$" + n.name, n.line, "is not declared"};
                return it->second.value;
            }
            case NodeKind::kOutput: {
                auto it = outputs.find(n.index);
                return Val::number(it != outputs.end() ? it->second : m_c.output(n.index));
            }
            case NodeKind::kInput:
                return Val::number(m_c.input(n.index));
            case NodeKind::kAttribute: {
                double v[3] = {0, 0, 0};
                int size = 1;
                if (!m_c.attribute(n.node, n.name, v, size))
                    throw Halt{attributeText(n), n.line, "names no attribute"};
                return size == 3 ? Val::vector(v[0], v[1], v[2]) : Val::number(v[0]);
            }
            default:
                return eval(n);
        }
    }

    static std::string attributeText(const Node& n) { return n.node + "." + n.name; }

    Val write(const Node& target, const Val& value) {
        switch (target.kind) {
            case NodeKind::kVariable: {
                auto it = m_vars.find(target.name);
                if (it == m_vars.end()) {
                    // Undeclared: declared now with the value's type, as MEL does.
                    m_vars[target.name] = Variable{value.kind, value};
                    return value;
                }
                it->second.value = convert(value, it->second.type);
                return it->second.value;
            }
            case NodeKind::kOutput:
                outputs[target.index] = value.scalar();
                return Val::number(value.scalar());
            case NodeKind::kInput:
                throw Halt{".I[" + std::to_string(target.index) + "]", target.line,
                           "is an input and cannot be assigned"};
            default:
                // A named attribute that Maya did not turn into an output when the expression
                // was made: setting it would change the scene from inside an evaluation.
                throw Halt{attributeText(target), target.line, "cannot be assigned"};
        }
    }

    Val eval(const Node& n) {
        switch (n.kind) {
            case NodeKind::kNumber:
                return n.isInt ? Val::integer(n.number) : Val::number(n.number);
            case NodeKind::kVector:
                return Val::vector(eval(*n.children[0]).scalar(), eval(*n.children[1]).scalar(),
                                   eval(*n.children[2]).scalar());
            case NodeKind::kFrame:
                return Val::number(m_c.frame());
            case NodeKind::kTime:
                return Val::number(m_c.seconds());
            case NodeKind::kVariable:
            case NodeKind::kOutput:
            case NodeKind::kInput:
            case NodeKind::kAttribute:
                return read(n);
            case NodeKind::kComponent: {
                const Val v = eval(*n.children[0]);
                if (!v.isVector())
                    throw Halt{"." + n.name, n.line,
                               "is a component of a value that is not a vector"};
                return Val::number(v.v[n.name[0] - 'x']);
            }
            case NodeKind::kCall:
                return call(n);
            case NodeKind::kUnary: {
                const Val v = eval(*n.children[0]);
                if (n.op == "!")
                    return Val::integer(v.truth() ? 0 : 1);
                if (n.op == "+")
                    return v;
                Val r = v;
                for (double& x : r.v)
                    x = -x;
                return r;
            }
            case NodeKind::kLogical: {
                if (n.op == "&&")
                    return Val::integer(eval(*n.children[0]).truth() &&
                                        eval(*n.children[1]).truth());
                if (n.op == "||")
                    return Val::integer(eval(*n.children[0]).truth() ||
                                        eval(*n.children[1]).truth());
                return compare(n, eval(*n.children[0]), eval(*n.children[1]));
            }
            case NodeKind::kBinary:
                return binary(n, n.op, eval(*n.children[0]), eval(*n.children[1]));
            case NodeKind::kTernary:
                return eval(*n.children[0]).truth() ? eval(*n.children[1]) : eval(*n.children[2]);
            case NodeKind::kAssign: {
                const Node& target = *n.children[0];
                Val value = eval(*n.children[1]);
                if (n.op != "=")
                    value = binary(n, n.op.substr(0, 1), read(target), value);
                return write(target, value);
            }
            case NodeKind::kIncrement: {
                const Node& target = *n.children[0];
                const Val before = read(target);
                const Val after = binary(n, n.op == "++" ? "+" : "-", before, Val::integer(1));
                const Val stored = write(target, after);
                return n.isInt ? stored : before;
            }
            default:
                throw Halt{"statement", n.line, "is not a value"};
        }
    }

    static Val compare(const Node& n, const Val& a, const Val& b) {
        if (a.isVector() || b.isVector()) {
            if (n.op != "==" && n.op != "!=")
                throw Halt{n.op, n.line, "does not compare vectors"};
            const Val x = a.asVector(), y = b.asVector();
            const bool same = x.v[0] == y.v[0] && x.v[1] == y.v[1] && x.v[2] == y.v[2];
            return Val::integer(same == (n.op == "=="));
        }
        const double x = a.v[0], y = b.v[0];
        bool r = false;
        if (n.op == "==")
            r = x == y;
        else if (n.op == "!=")
            r = x != y;
        else if (n.op == "<")
            r = x < y;
        else if (n.op == "<=")
            r = x <= y;
        else if (n.op == ">")
            r = x > y;
        else
            r = x >= y;
        return Val::integer(r);
    }

    static Val binary(const Node& n, const std::string& op, const Val& a, const Val& b) {
        if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
            Node probe;
            probe.op = op;
            probe.line = n.line;
            return compare(probe, a, b);
        }
        if (a.isVector() || b.isVector())
            return vectorOp(n, op, a, b);
        const double x = a.v[0], y = b.v[0];
        const bool ints = a.kind == Val::kInt && b.kind == Val::kInt;
        if (op == "^")
            throw Halt{"^", n.line, "is a cross product of vectors only"};
        if (ints && (op == "/" || op == "%") && y == 0.0)
            throw Halt{op, n.line, "divides an int by zero"};
        double r = 0.0;
        if (op == "+")
            r = x + y;
        else if (op == "-")
            r = x - y;
        else if (op == "*")
            r = x * y;
        else if (op == "/")
            r = x / y;
        else
            r = std::fmod(x, y);
        return ints ? Val::integer(r) : Val::number(r);
    }

    static Val vectorOp(const Node& n, const std::string& op, const Val& a, const Val& b) {
        if ((op == "*" || op == "/") && a.isVector() != b.isVector()) {
            const Val& v = a.isVector() ? a : b;
            const double s = a.isVector() ? b.v[0] : a.v[0];
            if (op == "/" && !a.isVector())
                throw Halt{op, n.line, "divides a number by a vector"};
            Val r = v;
            for (double& x : r.v)
                x = op == "*" ? x * s : x / s;
            return r;
        }
        const Val x = a.asVector(), y = b.asVector();
        if (op == "*")
            return Val::number(x.v[0] * y.v[0] + x.v[1] * y.v[1] + x.v[2] * y.v[2]);
        if (op == "^")
            return Val::vector(x.v[1] * y.v[2] - x.v[2] * y.v[1], x.v[2] * y.v[0] - x.v[0] * y.v[2],
                               x.v[0] * y.v[1] - x.v[1] * y.v[0]);
        if (op == "+" || op == "-") {
            const double s = op == "+" ? 1.0 : -1.0;
            return Val::vector(x.v[0] + s * y.v[0], x.v[1] + s * y.v[1], x.v[2] + s * y.v[2]);
        }
        throw Halt{op, n.line, "does not apply to vectors"};
    }

    Val call(const Node& n) {
        std::vector<Val> a;
        a.reserve(n.children.size());
        for (const auto& c : n.children)
            a.push_back(eval(*c));
        const std::string& f = n.name;
        auto want = [&](size_t count) {
            if (a.size() != count)
                throw Halt{
                    f + "()", n.line,
                    "takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s")};
        };
        auto s = [&](size_t i) { return a[i].scalar(); };
        struct Unary {
            const char* name;
            double (*fn)(double);
        };
        static const Unary kUnary[] = {
            {"sin", [](double x) { return std::sin(x); }},
            {"cos", [](double x) { return std::cos(x); }},
            {"tan", [](double x) { return std::tan(x); }},
            {"asin", [](double x) { return std::asin(x); }},
            {"acos", [](double x) { return std::acos(x); }},
            {"atan", [](double x) { return std::atan(x); }},
            {"sinh", [](double x) { return std::sinh(x); }},
            {"cosh", [](double x) { return std::cosh(x); }},
            {"tanh", [](double x) { return std::tanh(x); }},
            {"sind", [](double x) { return std::sin(x * kPi / 180); }},
            {"cosd", [](double x) { return std::cos(x * kPi / 180); }},
            {"tand", [](double x) { return std::tan(x * kPi / 180); }},
            {"asind", [](double x) { return std::asin(x) * 180 / kPi; }},
            {"acosd", [](double x) { return std::acos(x) * 180 / kPi; }},
            {"atand", [](double x) { return std::atan(x) * 180 / kPi; }},
            {"floor", [](double x) { return std::floor(x); }},
            {"ceil", [](double x) { return std::ceil(x); }},
            {"sqrt", [](double x) { return std::sqrt(x); }},
            {"exp", [](double x) { return std::exp(x); }},
            {"log", [](double x) { return std::log(x); }},
            {"log10", [](double x) { return std::log10(x); }},
            {"cbrt", [](double x) { return std::cbrt(x); }},
            {"trunc", [](double x) { return std::trunc(x); }},
            {"sign", [](double x) { return x > 0   ? 1.0
                                           : x < 0 ? -1.0
                                                   : 0.0; }},
            {"deg_to_rad", [](double x) { return x * kPi / 180; }},
            {"rad_to_deg", [](double x) { return x * 180 / kPi; }},
        };
        for (const Unary& u : kUnary)
            if (f == u.name) {
                want(1);
                return Val::number(u.fn(s(0)));
            }
        if (f == "abs") {
            want(1);
            Val r = a[0];
            for (double& x : r.v)
                x = std::fabs(x);
            return r;
        }
        if (f == "atan2" || f == "atan2d") {
            want(2);
            const double r = std::atan2(s(0), s(1));
            return Val::number(f == "atan2" ? r : r * 180 / kPi);
        }
        if (f == "fmod" || f == "pow" || f == "hypot" || f == "min" || f == "max") {
            want(2);
            const double x = s(0), y = s(1);
            const double r = f == "fmod"    ? std::fmod(x, y)
                             : f == "pow"   ? std::pow(x, y)
                             : f == "hypot" ? std::hypot(x, y)
                             : f == "min"   ? std::fmin(x, y)
                                            : std::fmax(x, y);
            return Val::number(r);
        }
        if (f == "clamp") {
            want(3);
            const double lo = s(0), hi = s(1), x = s(2);
            return Val::number(x < lo ? lo : x > hi ? hi : x);
        }
        if (f == "linstep" || f == "smoothstep") {
            want(3);
            const double lo = s(0), hi = s(1), x = s(2);
            double t = x <= lo ? 0.0 : x >= hi ? 1.0 : (x - lo) / (hi - lo);
            if (f == "smoothstep")
                t = t * t * (3.0 - 2.0 * t);
            return Val::number(t);
        }
        if (f == "hermite") {
            want(5);
            const double t = s(4), t2 = t * t, t3 = t2 * t;
            const double h00 = 2 * t3 - 3 * t2 + 1, h01 = -2 * t3 + 3 * t2;
            const double h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
            const bool vec =
                a[0].isVector() || a[1].isVector() || a[2].isVector() || a[3].isVector();
            Val r = vec ? Val::vector(0, 0, 0) : Val::number(0);
            const int count = vec ? 3 : 1;
            for (int c = 0; c < count; ++c) {
                auto part = [&](size_t i) { return vec ? a[i].asVector().v[c] : a[i].v[0]; };
                r.v[c] = h00 * part(0) + h01 * part(1) + h10 * part(2) + h11 * part(3);
            }
            return r;
        }
        // Vector functions.
        if (f == "mag") {
            want(1);
            return Val::number(a[0].scalar());
        }
        if (f == "unit") {
            want(1);
            const Val v = a[0].asVector();
            const double l = v.scalar();
            return l > 0 ? Val::vector(v.v[0] / l, v.v[1] / l, v.v[2] / l) : v;
        }
        want(2);
        const Val x = a[0].asVector(), y = a[1].asVector();
        if (f == "dot")
            return Val::number(x.v[0] * y.v[0] + x.v[1] * y.v[1] + x.v[2] * y.v[2]);
        if (f == "cross")
            return vectorOp(n, "^", x, y);
        // angle
        const double lx = x.scalar(), ly = y.scalar();
        if (lx == 0 || ly == 0)
            return Val::number(0);
        const double c = (x.v[0] * y.v[0] + x.v[1] * y.v[1] + x.v[2] * y.v[2]) / (lx * ly);
        return Val::number(std::acos(c < -1 ? -1 : c > 1 ? 1 : c));
    }

    Context& m_c;
    uint64_t m_maxSteps;
    uint64_t m_steps = 0;
    std::unordered_map<std::string, Variable> m_vars;
};

}  // namespace

RunResult runExpression(const Program& program, Context& context, uint64_t maxSteps) {
    RunResult r;
    if (!program.evaluable) {
        r.ok = false;
        r.construct = program.construct;
        r.line = program.constructLine;
        r.reason = program.reason;
        return r;
    }
    Runner runner(context, maxSteps);
    try {
        runner.block(program.root);
        r.outputs = std::move(runner.outputs);
    } catch (const Halt& h) {
        r.ok = false;
        r.construct = h.construct;
        r.line = h.line;
        r.reason = h.reason;
    }
    return r;
}

}  // namespace expressions
}  // namespace mayastub
