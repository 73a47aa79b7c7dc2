// qelsubd eval: limit points for "face u v" lines read from standard input.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"
#include "cli/common/UserError.h"
#include "cli/sampling/LimitSurface.h"

namespace qelsubd::cli {

namespace {

// Numbers in an output row: three vectors of three, the texture coordinate and two curvatures.
// printPoint and printRefused must agree on it, or readers lose the columns.
constexpr int kColumns = 13;

// Why well-formed lines got no point, one counter per reason. Malformed lines are kept apart in
// MalformedLines and are not part of total().
struct Refusals {
    long long outOfRange = 0;
    long long unsupported = 0;
    long long outsideSquare = 0;
    long long failed = 0;
    long long total() const { return outOfRange + unsupported + outsideSquare + failed; }
};

// Takes exactly three values: "0 0.5" fails on the missing v, and "0 0.5 0.5 1" fails because a
// fourth word can still be read. After a failure the outputs may be partly filled and must not be
// used.
bool parseLine(const std::string& line, int& face, double& u, double& v) {
    std::istringstream in(line);
    std::string extra;
    return static_cast<bool>(in >> face >> u >> v) && !(in >> extra);
}

void printPoint(std::FILE* out, const LimitPoint& p) {
    const double* groups[] = {p.position, p.dPdu, p.dPdv};
    for (const double* group : groups)
        std::fprintf(out, "%.9g %.9g %.9g ", group[0], group[1], group[2]);
    std::fprintf(out, "%.9g %.9g %.9g %.9g\n", p.uv[0], p.uv[1], p.curvature[0], p.curvature[1]);
}

void printRefused(std::FILE* out) {
    for (int i = 0; i < kColumns; ++i) std::fprintf(out, i + 1 < kColumns ? "nan " : "nan\n");
}

void reportRefusals(const Refusals& refusals, long long points) {
    if (refusals.total() == 0) return;
    std::fprintf(stderr,
                 "qelsubd: warning: %lld of %lld points not evaluated (%lld face out of range, "
                 "%lld on faces the evaluator cannot take, %lld outside 0 <= u, v <= 1, %lld "
                 "refused by the library)\n",
                 refusals.total(), points, refusals.outOfRange, refusals.unsupported,
                 refusals.outsideSquare, refusals.failed);
}

// Lines are evaluated in batches on all cores; a terminal gets its answer
// line by line.
constexpr std::size_t kBatchLines = 1 << 16;

// Decided once when a line is read. Evaluate means only that the line goes to the library, which
// may still refuse the point.
enum class LineStatus { Evaluate, OutOfRange, Unsupported, OutsideSquare, Malformed };

// A malformed line gets a row of nan like any refused point, so that output
// lines still pair with input lines; the first few are named, and the run
// fails at the end.
class MalformedLines {
public:
    void add(long long line) {
        if (++count_ <= kNamed)
            std::fprintf(stderr, "qelsubd: stdin:%lld: expected 'face u v'\n", line);
    }
    // Gives the exit code of the run: 0 when no line was malformed, otherwise 1.
    int finish() const {
        if (count_ == 0) return 0;
        std::fprintf(stderr, "qelsubd: %lld malformed line%s\n", count_, count_ == 1 ? "" : "s");
        return 1;
    }

private:
    static constexpr long long kNamed = 10;
    long long count_ = 0;
};

// Parallel arrays with one entry per input line, malformed ones included; all four must grow and
// clear together, since size() looks at status alone.
struct PendingLines {
    std::vector<LineStatus> status;
    std::vector<int> faces;
    std::vector<double> u, v;

    std::size_t size() const { return status.size(); }
    void clear() {
        status.clear();
        faces.clear();
        u.clear();
        v.clear();
    }
};

// The range test must come first, because the next test indexes the layout with face. Support is
// kept per base face, so a logical face is looked up through its baseFace.
LineStatus statusOf(const PreparedMesh& prepared, int face, double u, double v) {
    if (face < 0 || face >= prepared.layout.count()) return LineStatus::OutOfRange;
    if (prepared.support.position[prepared.layout.faces[face].baseFace] != FaceIssue::Evaluates)
        return LineStatus::Unsupported;
    // Written as a negated "inside" test so that a nan coordinate, for which every comparison is
    // false, counts as outside.
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return LineStatus::OutsideSquare;
    return LineStatus::Evaluate;
}

void countRefusal(LineStatus status, Refusals& refusals) {
    switch (status) {
        case LineStatus::OutOfRange: ++refusals.outOfRange; break;
        case LineStatus::Unsupported: ++refusals.unsupported; break;
        case LineStatus::OutsideSquare: ++refusals.outsideSquare; break;
        // A line with this status gets here only after the library refused its point, hence
        // failed.
        case LineStatus::Evaluate: ++refusals.failed; break;
        // Already counted by MalformedLines when the line was read.
        case LineStatus::Malformed: break;
    }
}

// Evaluates the lines that can be, then prints every line in its order.
void flushLines(const SubdSurface& surface, PendingLines& pending, std::FILE* out,
                Refusals& refusals) {
    // Only evaluable lines are packed into these arrays, so their indices differ from those of
    // pending. With statuses Evaluate, OutOfRange, Evaluate, the third line is point 1 here.
    std::vector<int> faces;
    std::vector<double> u, v;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending.status[i] != LineStatus::Evaluate) continue;
        faces.push_back(pending.faces[i]);
        u.push_back(pending.u[i]);
        v.push_back(pending.v[i]);
    }
    std::vector<LimitPoint> points(faces.size());
    // A plain bool array, because std::vector<bool> packs its bits and cannot hand out a bool
    // pointer.
    std::unique_ptr<bool[]> ok(new bool[faces.size()]);
    surface.evaluateMany(static_cast<int>(faces.size()), faces.data(), u.data(), v.data(),
                         points.data(), ok.get());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // The status is tested first, so ok[next] is not read for a line without a packed point;
        // after the last point, next equals the array size.
        const bool evaluated = pending.status[i] == LineStatus::Evaluate && ok[next];
        if (evaluated) {
            printPoint(out, points[next]);
        } else {
            countRefusal(pending.status[i], refusals);
            printRefused(out);
        }
        // Moves on for refused points too: they hold a slot in points and ok just like evaluated
        // ones.
        if (pending.status[i] == LineStatus::Evaluate) ++next;
    }
    pending.clear();
}

int runEval(const InputOptions& input) {
    const PreparedMesh prepared = prepareMesh(input);
    std::FILE* out = stdout;
    const SubdSurface surface(prepared.loaded.mesh, prepared.layout, prepared.support);
    const bool interactive = isatty(fileno(out)) == 1;
    // A batch of one lets someone typing at a terminal see each answer before entering the next
    // line.
    const std::size_t batchLines = interactive ? 1 : kBatchLines;
    Refusals refusals;
    MalformedLines malformed;
    PendingLines pending;
    long long points = 0;
    long long lineNumber = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Counted before blank and comment lines are skipped, so a reported number matches the
        // line's place in the input.
        ++lineNumber;
        const size_t hash = line.find('#');
        // Everything from # on is a comment: "0 0.5 0.5 # centre" is read as its three numbers. A
        // line with nothing else left is skipped and gets no output row.
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        int face = 0;
        double u = 0, v = 0;
        const bool wellFormed = parseLine(line, face, u, v);
        if (wellFormed)
            ++points;
        else
            malformed.add(lineNumber);
        pending.status.push_back(wellFormed ? statusOf(prepared, face, u, v)
                                            : LineStatus::Malformed);
        // Malformed lines are stored too, to hold their place in the output; their numbers are
        // never read.
        pending.faces.push_back(face);
        pending.u.push_back(u);
        pending.v.push_back(v);
        if (pending.size() >= batchLines) {
            flushLines(surface, pending, out, refusals);
            if (interactive) std::fflush(out);
        }
    }
    // Prints the last, partly filled batch; a full batch was flushed inside the loop.
    flushLines(surface, pending, out, refusals);
    // Output is buffered, so a full disk or closed pipe may show up only here. ferror also catches
    // failures of earlier writes.
    if (std::fflush(out) != 0 || std::ferror(out))
        throw UserError("cannot write to standard output");
    reportRefusals(refusals, points);
    return malformed.finish();
}

}  // namespace

// The options live in a shared object because parsing happens after this function has returned.
// The parser holds references into it and only the run closure keeps it alive, so the returned
// Command must be kept until parsing and running are done.
Command addEvalCommand(CLI::App& app) {
    auto input = std::make_shared<InputOptions>();
    CLI::App* command = app.add_subcommand(
        "eval",
        "Read lines 'face u v' from standard input and print, per line: position, dP/du, dP/dv, "
        "texture coordinate and the two curvature values (13 numbers; nan where not evaluable)");
    addInputOptions(*command, *input);
    command->footer(
        "Faces are logical faces: a quad is one face, a face of k corners is k faces.\n"
        "Example:\n  echo '0 0.5 0.5' | qelsubd eval mesh.obj\n");
    return {command, [input]() { return runEval(*input); }};
}

}  // namespace qelsubd::cli
