// Reading expression text: a lexer for the tokens the language writes and a recursive descent
// parser with the language's operator precedence. A construct the evaluator does not compute
// stops the reading and is quoted as written.

#include "ExpressionSyntax.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace mayastub {
namespace expressions {

namespace {

enum class Tok { kNumber, kName, kVariable, kPunct, kString, kBackquote, kEnd };

struct Token {
    Tok kind = Tok::kEnd;
    std::string text;
    int line = 1;
    size_t begin = 0;  // offsets into the source
    size_t end = 0;
};

bool nameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// What stops the reading: the construct as written, its line and why.
struct Stop {
    std::string construct;
    int line;
    std::string reason;
};

const char* const kPunctuation[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "+=",
                                    "-=", "*=", "/=", "++", "--", "(",  ")",  "{",  "}",
                                    "[",  "]",  ";",  ",",  ".",  "=",  "<",  ">",  "+",
                                    "-",  "*",  "/",  "%",  "^",  "!",  "?",  ":"};

class Lexer {
  public:
    explicit Lexer(const std::string& text) : m_s(text) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipSpace();
            Token t;
            t.line = m_line;
            t.begin = m_i;
            if (m_i >= m_s.size()) {
                t.end = m_i;
                out.push_back(t);
                return out;
            }
            const char c = m_s[m_i];
            if (std::isdigit(static_cast<unsigned char>(c)) ||
                (c == '.' && m_i + 1 < m_s.size() &&
                 std::isdigit(static_cast<unsigned char>(m_s[m_i + 1])))) {
                t.kind = Tok::kNumber;
                number();
            } else if (c == '$') {
                t.kind = Tok::kVariable;
                ++m_i;
                while (m_i < m_s.size() && nameChar(m_s[m_i]))
                    ++m_i;
            } else if (nameStart(c) ||
                       (c == '|' && m_i + 1 < m_s.size() && nameStart(m_s[m_i + 1]))) {
                t.kind = Tok::kName;
                name();
            } else if (c == '"' || c == '`') {
                t.kind = c == '"' ? Tok::kString : Tok::kBackquote;
                quoted(c);
            } else {
                t.kind = Tok::kPunct;
                size_t len = 0;
                for (const char* p : kPunctuation) {
                    const size_t n = std::char_traits<char>::length(p);
                    if (m_s.compare(m_i, n, p) == 0) {
                        len = n;
                        break;
                    }
                }
                if (len == 0)
                    throw Stop{std::string(1, c), m_line, "is not understood"};
                m_i += len;
            }
            t.end = m_i;
            t.text = m_s.substr(t.begin, t.end - t.begin);
            out.push_back(std::move(t));
        }
    }

  private:
    void skipSpace() {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++m_i;
            } else if (m_s.compare(m_i, 2, "//") == 0) {
                while (m_i < m_s.size() && m_s[m_i] != '\n')
                    ++m_i;
            } else if (m_s.compare(m_i, 2, "/*") == 0) {
                m_i += 2;
                while (m_i < m_s.size() && m_s.compare(m_i, 2, "*/") != 0) {
                    if (m_s[m_i] == '\n')
                        ++m_line;
                    ++m_i;
                }
                m_i = m_i < m_s.size() ? m_i + 2 : m_i;
            } else {
                return;
            }
        }
    }

    void digits() {
        while (m_i < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }

    void number() {
        digits();
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            ++m_i;
            digits();
        }
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            size_t j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == '+' || m_s[j] == '-'))
                ++j;
            if (j < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[j]))) {
                m_i = j;
                digits();
            }
        }
    }

    // Names may carry namespaces and DAG paths ("char1:root", "|group1|cube1").
    void name() {
        for (;;) {
            if (m_s[m_i] == '|')
                ++m_i;
            while (m_i < m_s.size() && nameChar(m_s[m_i]))
                ++m_i;
            if (m_i + 1 < m_s.size() && (m_s[m_i] == ':' || m_s[m_i] == '|') &&
                nameStart(m_s[m_i + 1])) {
                if (m_s[m_i] == ':')
                    ++m_i;
                continue;
            }
            return;
        }
    }

    void quoted(char q) {
        const int line = m_line;
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != q) {
            if (m_s[m_i] == '\\' && m_i + 1 < m_s.size())
                ++m_i;
            if (m_s[m_i] == '\n')
                ++m_line;
            ++m_i;
        }
        if (m_i >= m_s.size())
            throw Stop{m_s.substr(0, 0) + q, line, "is not closed"};
        ++m_i;
    }

    const std::string& m_s;
    size_t m_i = 0;
    int m_line = 1;
};

using NodePtr = std::unique_ptr<Node>;

class Parser {
  public:
    Parser(const std::string& text, std::vector<Token> tokens)
        : m_text(text), m_t(std::move(tokens)) {}

    void program(Node& root) {
        root.kind = NodeKind::kBlock;
        while (peek().kind != Tok::kEnd)
            attach(root, statement());
    }

  private:
    const Token& peek(size_t ahead = 0) const {
        const size_t i = m_p + ahead;
        return i < m_t.size() ? m_t[i] : m_t.back();
    }
    bool is(const char* punct, size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::kPunct && t.text == punct;
    }
    bool isName(const char* word) const { return peek().kind == Tok::kName && peek().text == word; }
    const Token& take() {
        const Token& t = peek();
        if (m_p < m_t.size() - 1)
            ++m_p;
        return t;
    }
    [[noreturn]] void fail(const Token& t) const {
        throw Stop{t.kind == Tok::kEnd ? std::string("end of text") : t.text, t.line,
                   "is not understood"};
    }
    void expect(const char* punct) {
        if (!is(punct))
            fail(peek());
        take();
    }

    // The text from a token to the end of the construct that begins there: the balanced
    // parentheses after a name, or up to the statement's end.
    [[noreturn]] void unsupported(size_t from, bool call) {
        size_t i = from, depth = 0;
        size_t end = m_t[from].end;
        for (; i < m_t.size() && m_t[i].kind != Tok::kEnd; ++i) {
            const Token& t = m_t[i];
            if (t.kind == Tok::kPunct && t.text == "(")
                ++depth;
            else if (t.kind == Tok::kPunct && t.text == ")" && depth > 0 && --depth == 0 && call) {
                end = t.end;
                break;
            }
            if (!call && depth == 0 && t.kind == Tok::kPunct && (t.text == ";" || t.text == "{"))
                break;
            end = t.end;
        }
        throw Stop{m_text.substr(m_t[from].begin, end - m_t[from].begin), m_t[from].line,
                   "cannot be evaluated"};
    }

    static NodePtr make(NodeKind kind, int line) {
        NodePtr n(new Node);
        n->kind = kind;
        n->line = line;
        return n;
    }

    NodePtr block() {
        NodePtr b = make(NodeKind::kBlock, peek().line);
        expect("{");
        while (!is("}")) {
            if (peek().kind == Tok::kEnd)
                fail(peek());
            attach(*b, statement());
        }
        take();
        return b;
    }

    // A statement ends at its ';'; the last one of the text or of a block may go without.
    void endOfStatement() {
        if (is(";"))
            take();
        else if (!is("}") && peek().kind != Tok::kEnd)
            fail(peek());
    }

    bool atTypeName() const { return isName("int") || isName("float") || isName("vector"); }

    // Statements, expressions and unary operators within one another, as deep as a person
    // writes them; deeper text would only risk the stack.
    class Nesting {
      public:
        explicit Nesting(Parser& p) : m_p(p) {
            if (++m_p.m_depth > kMaxNesting)
                throw Stop{p.peek().text, p.peek().line, "is nested too deeply"};
        }
        ~Nesting() { --m_p.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        Parser& m_p;
    };
    static constexpr int kMaxNesting = 200;
    // How deep a tree may grow: the runner and the tree's own destruction walk it by recursion.
    static constexpr int kMaxDepth = 500;

    void attach(Node& parent, NodePtr child) {
        if (child->depth + 1 > parent.depth)
            parent.depth = child->depth + 1;
        if (parent.depth > kMaxDepth)
            throw Stop{peek().text, peek().line, "is nested too deeply"};
        parent.children.push_back(std::move(child));
    }

    NodePtr statement() {
        const Nesting nesting(*this);
        const Token& t = peek();
        if (is(";")) {
            take();
            return make(NodeKind::kEmpty, t.line);
        }
        if (is("{"))
            return block();
        if (t.kind == Tok::kName) {
            const std::string& w = t.text;
            if (w == "if") {
                take();
                NodePtr n = make(NodeKind::kIf, t.line);
                expect("(");
                attach(*n, expression());
                expect(")");
                attach(*n, statement());
                if (isName("else")) {
                    take();
                    attach(*n, statement());
                }
                return n;
            }
            if (w == "while") {
                take();
                NodePtr n = make(NodeKind::kWhile, t.line);
                expect("(");
                attach(*n, expression());
                expect(")");
                attach(*n, statement());
                return n;
            }
            if (w == "do") {
                take();
                NodePtr n = make(NodeKind::kDo, t.line);
                attach(*n, statement());
                if (!isName("while"))
                    fail(peek());
                take();
                expect("(");
                attach(*n, expression());
                expect(")");
                endOfStatement();
                return n;
            }
            if (w == "for")
                return forLoop();
            if (w == "break" || w == "continue") {
                take();
                endOfStatement();
                return make(w == "break" ? NodeKind::kBreak : NodeKind::kContinue, t.line);
            }
            if (atTypeName()) {
                NodePtr n = declaration();
                endOfStatement();
                return n;
            }
            // A command in MEL's command syntax ("print $x;", "setAttr ..."), a procedure, a
            // string or matrix declaration, a global: beyond what is evaluated.
            if (!is("(", 1) && !is(".", 1) && w != "frame" && w != "time")
                unsupported(m_p, false);
        }
        NodePtr e = expression();
        endOfStatement();
        return e;
    }

    NodePtr forLoop() {
        const Token& t = take();
        NodePtr n = make(NodeKind::kFor, t.line);
        expect("(");
        // for ($x in $array) walks an array, which is not evaluated.
        if (peek().kind == Tok::kVariable && isNameAt(1, "in"))
            unsupported(m_p - 2, false);
        for (int part = 0; part < 3; ++part) {
            const char* close = part < 2 ? ";" : ")";
            NodePtr list = make(NodeKind::kBlock, peek().line);
            while (!is(close)) {
                attach(*list, part == 0 && atTypeName() ? declaration() : expression());
                if (!is(close))
                    expect(",");
            }
            take();
            attach(*n, std::move(list));
        }
        attach(*n, statement());
        return n;
    }

    bool isNameAt(size_t ahead, const char* word) const {
        return peek(ahead).kind == Tok::kName && peek(ahead).text == word;
    }

    NodePtr declaration() {
        const Token& type = take();
        NodePtr d = make(NodeKind::kDeclare, type.line);
        d->name = type.text;
        for (;;) {
            const Token& v = peek();
            if (v.kind != Tok::kVariable)
                fail(v);
            take();
            if (is("["))
                unsupported(m_p - 2, false);  // arrays
            NodePtr var = make(NodeKind::kVariable, v.line);
            var->name = v.text.substr(1);
            if (is("=")) {
                take();
                NodePtr a = make(NodeKind::kAssign, v.line);
                a->op = "=";
                attach(*a, std::move(var));
                attach(*a, expression());
                attach(*d, std::move(a));
            } else {
                attach(*d, std::move(var));
            }
            if (!is(","))
                return d;
            take();
        }
    }

    NodePtr expression() { return assignment(); }

    static bool assignable(const Node& n) {
        return n.kind == NodeKind::kVariable || n.kind == NodeKind::kOutput ||
               n.kind == NodeKind::kAttribute || n.kind == NodeKind::kInput;
    }

    NodePtr assignment() {
        const Nesting nesting(*this);
        NodePtr left = ternary();
        if (is("=") || is("+=") || is("-=") || is("*=") || is("/=")) {
            const Token& op = take();
            if (!assignable(*left))
                fail(op);
            NodePtr a = make(NodeKind::kAssign, op.line);
            a->op = op.text;
            attach(*a, std::move(left));
            attach(*a, assignment());
            return a;
        }
        return left;
    }

    NodePtr ternary() {
        const Nesting nesting(*this);
        NodePtr c = logical(0);
        if (!is("?"))
            return c;
        const Token& q = take();
        NodePtr n = make(NodeKind::kTernary, q.line);
        attach(*n, std::move(c));
        attach(*n, expression());
        expect(":");
        attach(*n, ternary());
        return n;
    }

    // Binary operators by level, loosest first.
    NodePtr logical(int level) {
        static const std::vector<std::vector<const char*>> kLevels = {
            {"||"}, {"&&"}, {"==", "!="}, {"<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%", "^"}};
        if (level == static_cast<int>(kLevels.size()))
            return unary();
        NodePtr left = logical(level + 1);
        for (;;) {
            const char* found = nullptr;
            for (const char* op : kLevels[size_t(level)])
                if (is(op))
                    found = op;
            if (!found)
                return left;
            const Token& op = take();
            NodePtr n = make(level < 2 ? NodeKind::kLogical : NodeKind::kBinary, op.line);
            n->op = found;
            attach(*n, std::move(left));
            attach(*n, logical(level + 1));
            left = std::move(n);
        }
    }

    NodePtr unary() {
        const Nesting nesting(*this);
        if (is("-") || is("+") || is("!")) {
            const Token& op = take();
            NodePtr n = make(NodeKind::kUnary, op.line);
            n->op = op.text;
            attach(*n, unary());
            return n;
        }
        if (is("++") || is("--")) {
            const Token& op = take();
            NodePtr n = make(NodeKind::kIncrement, op.line);
            n->op = op.text;
            n->isInt = true;
            NodePtr target = postfix();
            if (!assignable(*target))
                fail(op);
            attach(*n, std::move(target));
            return n;
        }
        return postfix();
    }

    NodePtr postfix() {
        NodePtr p = primary();
        for (;;) {
            if ((is("++") || is("--")) && assignable(*p)) {
                const Token& op = take();
                NodePtr n = make(NodeKind::kIncrement, op.line);
                n->op = op.text;
                attach(*n, std::move(p));
                p = std::move(n);
            } else if (is(".") && peek(1).kind == Tok::kName &&
                       (peek(1).text == "x" || peek(1).text == "y" || peek(1).text == "z") &&
                       p->kind != NodeKind::kAttribute) {
                const Token& dot = take();
                NodePtr n = make(NodeKind::kComponent, dot.line);
                n->name = take().text;
                attach(*n, std::move(p));
                p = std::move(n);
            } else {
                return p;
            }
        }
    }

    // name[index].name[index]... after a node name or a leading '.'.
    std::string plugPath() {
        std::string path;
        for (;;) {
            const Token& n = peek();
            if (n.kind != Tok::kName)
                fail(n);
            take();
            path += n.text;
            if (is("[")) {
                take();
                const Token& i = peek();
                if (i.kind != Tok::kNumber ||
                    i.text.find_first_not_of("0123456789") != std::string::npos)
                    fail(i);
                take();
                expect("]");
                path += "[" + i.text + "]";
            }
            if (!is(".") || peek(1).kind != Tok::kName)
                return path;
            take();
            path += ".";
        }
    }

    NodePtr primary() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::kNumber: {
                take();
                NodePtr n = make(NodeKind::kNumber, t.line);
                n->number = std::strtod(t.text.c_str(), nullptr);
                n->isInt = t.text.find_first_of(".eE") == std::string::npos;
                return n;
            }
            case Tok::kVariable: {
                take();
                NodePtr n = make(NodeKind::kVariable, t.line);
                n->name = t.text.substr(1);
                if (is("["))
                    unsupported(m_p - 1, false);  // arrays
                return n;
            }
            case Tok::kString:
            case Tok::kBackquote:
                throw Stop{t.text, t.line, "cannot be evaluated"};
            case Tok::kEnd:
                fail(t);
            case Tok::kName:
                return named();
            case Tok::kPunct:
                break;
        }
        if (is("(")) {
            take();
            NodePtr e = expression();
            expect(")");
            return e;
        }
        if (is("<<")) {
            take();
            NodePtr v = make(NodeKind::kVector, t.line);
            for (int i = 0; i < 3; ++i) {
                // ">" and ">>" are read by the additive level otherwise.
                attach(*v, logical(4));
                if (i < 2)
                    expect(",");
            }
            expect(">>");
            return v;
        }
        if (is(".") && peek(1).kind == Tok::kName) {
            take();
            const Token& a = peek();
            if ((a.text == "I" || a.text == "O") && is("[", 1)) {
                take();
                take();
                const Token& i = peek();
                if (i.kind != Tok::kNumber ||
                    i.text.find_first_not_of("0123456789") != std::string::npos)
                    fail(i);
                take();
                expect("]");
                NodePtr n = make(a.text == "I" ? NodeKind::kInput : NodeKind::kOutput, t.line);
                n->index = std::atoi(i.text.c_str());
                return n;
            }
            NodePtr n = make(NodeKind::kAttribute, t.line);
            n->name = plugPath();
            return n;
        }
        fail(t);
    }

    NodePtr named() {
        const Token& t = peek();
        const size_t at = m_p;
        if (t.text == "frame" || t.text == "time") {
            take();
            return make(t.text == "frame" ? NodeKind::kFrame : NodeKind::kTime, t.line);
        }
        if (is("(", 1)) {
            if (!isKnownFunction(t.text))
                unsupported(at, true);
            take();
            take();
            NodePtr c = make(NodeKind::kCall, t.line);
            c->name = t.text;
            while (!is(")")) {
                attach(*c, expression());
                if (!is(")"))
                    expect(",");
            }
            take();
            return c;
        }
        if (is(".", 1) && peek(2).kind == Tok::kName) {
            take();
            take();
            NodePtr n = make(NodeKind::kAttribute, t.line);
            n->node = t.text;
            n->name = plugPath();
            return n;
        }
        unsupported(at, false);
    }

    const std::string& m_text;
    std::vector<Token> m_t;
    size_t m_p = 0;
    int m_depth = 0;
};

}  // namespace

bool isKnownFunction(const std::string& name) {
    static const char* const kFunctions[] = {
        "sin",    "cos",   "tan",        "asin",       "acos",  "atan",    "atan2",      "sinh",
        "cosh",   "tanh",  "sind",       "cosd",       "tand",  "asind",   "acosd",      "atand",
        "atan2d", "abs",   "floor",      "ceil",       "fmod",  "pow",     "sqrt",       "exp",
        "log",    "log10", "min",        "max",        "clamp", "linstep", "smoothstep", "hermite",
        "sign",   "trunc", "deg_to_rad", "rad_to_deg", "hypot", "cbrt",    "mag",        "unit",
        "dot",    "cross", "angle",
    };
    for (const char* f : kFunctions)
        if (name == f)
            return true;
    return false;
}

std::unique_ptr<Program> parseExpression(const std::string& text) {
    std::unique_ptr<Program> p(new Program);
    try {
        std::vector<Token> tokens = Lexer(text).run();
        Parser(text, std::move(tokens)).program(p->root);
    } catch (const Stop& stop) {
        p->root.children.clear();
        p->evaluable = false;
        p->construct = stop.construct;
        p->constructLine = stop.line;
        p->reason = stop.reason;
    }
    return p;
}

}  // namespace expressions
}  // namespace mayastub
