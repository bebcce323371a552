// Matrix nodes that combine matrices as they are: products, sums, weighted sums, inverse,
// transpose, a held copy, and a matrix from sixteen numbers.

#include "MatrixFamily.h"

#include <string>
#include <vector>

namespace mayastub {
namespace detail {

using namespace rig;

namespace {

enum class Combine { kMultiply, kAdd };

// multMatrix and addMatrix: every matrixIn element, in index order.
class MatrixList final : public NodeTypeRecord {
  public:
    explicit MatrixList(Combine combine) : m_combine(combine) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_in = b.multi("matrixIn", "i", Kind::kMatrix);
        b.output(b.add("matrixSum", "o", Kind::kMatrix));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        std::vector<MMatrix> in;
        for (int32_t i : eval.elements(node, m_in))
            in.push_back(eval.matrix(node, plugOf(m_in, i)));
        out = Value(m_combine == Combine::kMultiply ? multMatrices(in) : addMatrices(in));
        return true;
    }

  private:
    Combine m_combine;
    uint32_t m_in = 0;
};

class WtAddMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        const int32_t w =
            static_cast<int32_t>(m_wtMatrix = b.multi("wtMatrix", "i", Kind::kCompound));
        m_matrixIn = b.add("matrixIn", "m", Kind::kMatrix, Value(), w);
        m_weightIn = b.add("weightIn", "w", Kind::kDouble, Value(), w);
        b.output(b.add("matrixSum", "o", Kind::kMatrix));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        std::vector<WeightedMatrix> in;
        for (int32_t i : eval.elements(node, m_wtMatrix))
            in.push_back({eval.matrix(node, plugOf(m_matrixIn, i)),
                          eval.number(node, plugOf(m_weightIn, i))});
        out = Value(weightedAddMatrices(in));
        return true;
    }

  private:
    uint32_t m_wtMatrix = 0, m_matrixIn = 0, m_weightIn = 0;
};

enum class Change { kInverse, kTranspose };

// inverseMatrix and transposeMatrix.
class MatrixInOut final : public NodeTypeRecord {
  public:
    explicit MatrixInOut(Change change) : m_change(change) {}

    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_input = b.add("inputMatrix", "imat", Kind::kMatrix);
        b.output(b.add("outputMatrix", "omat", Kind::kMatrix));
        b.dynamicOutput("tmat");
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        const MMatrix m = eval.matrix(node, m_input);
        out = Value(m_change == Change::kInverse ? m.inverse() : m.transpose());
        return true;
    }

  private:
    Change m_change;
    uint32_t m_input = 0;
};

class HoldMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        m_in = b.add("inMatrix", "i", Kind::kMatrix);
        b.output(b.add("outMatrix", "o", Kind::kMatrix));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        out = Value(eval.matrix(node, m_in));
        return true;
    }

  private:
    uint32_t m_in = 0;
};

// fourByFourMatrix: in00 .. in33, row by row.
class FourByFourMatrix final : public NodeTypeRecord {
  public:
    void build(Builder& b) override {
        dependNodeAttributes(b);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const std::string digits = std::to_string(r) + std::to_string(c);
                m_in[r * 4 + c] = b.add(("in" + digits).c_str(), ("i" + digits).c_str(),
                                        Kind::kDouble, Value(r == c ? 1.0 : 0.0));
            }
        b.output(b.add("output", "o", Kind::kMatrix));
    }

    bool compute(Evaluation& eval, const Node& node, const PlugKey&, Value& out) const override {
        double in[16];
        for (int i = 0; i < 16; ++i)
            in[i] = eval.number(node, m_in[i], i / 4 == i % 4 ? 1.0 : 0.0);
        out = Value(fourByFour(in));
        return true;
    }

  private:
    uint32_t m_in[16] = {};
};

}  // namespace

void addMatrixArithmeticTypes(NodeTypeList& list) {
    list.add<MatrixList>("multMatrix", Combine::kMultiply);
    list.add<MatrixList>("addMatrix", Combine::kAdd);
    list.add<WtAddMatrix>("wtAddMatrix");
    list.add<MatrixInOut>("inverseMatrix", Change::kInverse);
    list.add<MatrixInOut>("transposeMatrix", Change::kTranspose);
    list.add<HoldMatrix>("holdMatrix");
    list.add<FourByFourMatrix>("fourByFourMatrix");
}

}  // namespace detail
}  // namespace mayastub
