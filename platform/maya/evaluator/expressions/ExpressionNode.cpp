// The expression node: its text run at the current time, .I[n] read from .input[n], .O[n]
// written to .output[n]. Values arrive in the units Maya hands an expression: the unit
// conversion nodes Maya puts between an expression and its angles and distances are in the
// graph, and they convert. An expression that cannot be evaluated leaves every output at its
// stored value, with one warning that quotes what stopped it.

#include "ExpressionRun.h"
#include "NodeFamilies.h"

#include <maya/MTime.h>

#include <memory>

namespace mayastub {
namespace detail {

namespace {

// An expression's text as read, kept until the scene changes.
struct Parsed {
    std::unique_ptr<expressions::Program> program;
};

struct Attrs {
    uint32_t input = 0, output = 0, expression = 0, internal = 0, time = 0, object = 0;
};

class NodeContext : public expressions::Context {
  public:
    NodeContext(Evaluation& eval, const Node& node, const Attrs& a)
        : m_eval(eval), m_node(node), m_a(a) {
        // The time input is what Maya connects; without it, the scene's current time.
        m_frame = eval.isDriven(node, plugOf(a.time)) ? eval.number(node, a.time) : eval.frames();
        m_seconds = MTime(m_frame, scene().unit).as(MTime::kSeconds);
    }

    double frame() override { return m_frame; }
    double seconds() override { return m_seconds; }
    double input(int index) override { return m_eval.number(m_node, plugOf(m_a.input, index)); }
    double output(int index) override {
        // What the output held before: its own stored value, never its computation.
        const Value* stored = storedValue(m_node, plugOf(m_a.output, index));
        return stored ? stored->asDouble() : 0.0;
    }
    bool attribute(const std::string& nodeName, const std::string& path, double value[3],
                   int& size) override {
        const Node* target = nodeName.empty() ? ownObject() : named(nodeName);
        PlugKey key;
        if (!target || !parsePlug(*target, path, 0, key))
            return false;
        const Value v = m_eval.input(*target, key);
        const unsigned int n = v.componentCount();
        if (n != 1 && n != 3)
            return false;
        size = static_cast<int>(n);
        for (unsigned int c = 0; c < n; ++c)
            value[c] = v.component(c);
        return true;
    }

  private:
    // The object an expression was made for: what its objectMsg is connected from.
    const Node* ownObject() const {
        const PlugKey key = plugOf(m_a.object);
        if (const std::vector<uint32_t>* ids = connectionsAt(m_node, key))
            for (uint32_t id : *ids) {
                const ConnectionRec& c = scene().connections[id];
                if (c.alive && c.dstSlot == m_node.slot && c.dst == key)
                    return nodeAt(c.srcSlot);
            }
        return nullptr;
    }
    static const Node* named(const std::string& name) {
        Node* n = nullptr;
        int32_t instance = 0;
        return resolveNode(name, n, instance) ? n : nullptr;
    }

    Evaluation& m_eval;
    const Node& m_node;
    const Attrs& m_a;
    double m_frame = 0.0;
    double m_seconds = 0.0;
};

class ExpressionNode final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_a.input = b.multi("input", "in", Kind::kDouble);
        m_a.output = b.output(b.multi("output", "out", Kind::kDouble));
        b.add("object", "ob", Kind::kString);
        b.add("attribute", "a", Kind::kString);
        m_a.expression = b.add("expression", "e", Kind::kString);
        b.add("exprConnCount", "xcc", Kind::kInt);
        m_a.internal = b.add("internalExpression", "ixp", Kind::kString);
        m_a.time = b.add("time", "tim", Kind::kTime);
        b.add("frame", "frm", Kind::kDouble);
        b.add("lastTimeEvaluated", "lte", Kind::kTime);
        b.add("evaluateNow", "xen", Kind::kBool);
        b.add("animated", "ani", Kind::kShort, Value(int16_t(1)));
        b.add("newFileFormat", "nff", Kind::kBool);
        m_a.object = b.add("objectMsg", "obm", Kind::kMessage);
        b.add("unitOption", "uno", Kind::kShort);
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey& plug,
                 Value& out) const override {
        if (plug.count == 0)
            return false;  // the whole array: only its elements are values
        // One run a frame answers for every output.
        const expressions::RunResult* r = eval.memo<expressions::RunResult>(
            node, MemoLife::kFrame, [&] { return run(eval, node); });
        if (!r) {
            eval.cycle();
            return false;
        }
        if (!r->ok) {
            eval.warn(node.name + ": \"" + r->construct + "\" on line " + std::to_string(r->line) +
                      " " + r->reason + ": its outputs keep their stored values");
            eval.keepStored();
            return false;
        }
        const auto it = r->outputs.find(plug.idx[plug.count - 1]);
        if (it == r->outputs.end()) {
            eval.keepStored();  // not assigned this time: what it drives keeps what it held
            return false;
        }
        out = Value(it->second);
        return true;
    }

  private:
    expressions::RunResult run(Evaluation& eval, const Node& node) const {
        const Parsed* parsed = eval.memo<Parsed>(node, MemoLife::kScene, [&] {
            std::string text = eval.input(node, m_a.internal).asString();
            if (text.empty())
                text = eval.input(node, m_a.expression).asString();
            return Parsed{expressions::parseExpression(text)};
        });
        if (!parsed) {
            expressions::RunResult cyclic;
            cyclic.ok = false;
            cyclic.construct = "expression";
            cyclic.line = 1;
            cyclic.reason = "depends on itself";
            return cyclic;
        }
        NodeContext context(eval, node, m_a);
        return expressions::runExpression(*parsed->program, context);
    }

    Attrs m_a;
};

}  // namespace

void addExpressionTypes(NodeTypeList& list) {
    list.add<ExpressionNode>("expression");
}

}  // namespace detail
}  // namespace mayastub
