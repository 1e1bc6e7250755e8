/*
 * Judges how far a matrix has come towards reduced row echelon form and words the verdict in
 * Russian. The judgement is one pass down the rows that compares each leading column with the
 * previous one. The remaining functions supply the other half of the verdict line: the reduced
 * form to compare with, and a comparison by value.
 */
#include "command/echelon_verdict.h"

#include "engine/matstream.h"

#include <gmpxx.h>

#include <functional>
#include <stdexcept>

namespace korvalen {

namespace {

// The verdict from the values, read through `at(r, c)`.
EchelonVerdict verdictOf(std::int32_t rows, std::int32_t cols,
                         const std::function<mpq_class(std::int32_t, std::int32_t)>& at) {
    EchelonVerdict verdict;
    bool reduced = true;
    bool zeroRowSeen = false;
    // Starting at -1 lets the first nonzero row lead in any column, 0 included.
    std::int32_t lastLead = -1;
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int32_t lead = -1;
        for (std::int32_t c = 0; c < cols && lead < 0; ++c)
            if (sgn(at(r, c)) != 0)
                lead = c;
        // A zero row adds nothing to the rank and is fine as long as no nonzero row follows. A
        // matrix of zeros therefore comes out as reduced with rank 0.
        if (lead < 0) {
            zeroRowSeen = true;
            continue;
        }
        // The rank counted so far is dropped, so every notEchelon verdict has rank 0 and two of
        // them compare equal.
        if (zeroRowSeen || lead <= lastLead)
            return EchelonVerdict{Standing::notEchelon, 0};
        ++verdict.rank;
        // Reduced: the leading entry is 1 and the only nonzero value of its column
        // (below it every value is 0 already, by the order of the leads).
        if (at(r, lead) != 1)
            reduced = false;
        // Rows (1 2 0) and (0 0 1) lead in columns 0 and 2, and the 0 above the second lead keeps
        // them reduced; (1 2 5) as the first row would leave plain echelon form, rank 2 either
        // way.
        for (std::int32_t i = 0; i < r && reduced; ++i)
            if (sgn(at(i, lead)) != 0)
                reduced = false;
        lastLead = lead;
    }
    verdict.standing = reduced ? Standing::reduced : Standing::echelon;
    return verdict;
}

} // namespace

EchelonVerdict echelonVerdict(const matrix& m) {
    return verdictOf(m.rows(), m.cols(),
                     [&m](std::int32_t r, std::int32_t c) { return m.at(r, c).value(); });
}

matrix reducedForm(const matrix& m) {
    // The passes work on the stream's own matrix, filled cell by cell, so m stays as it was. The
    // forward pass comes first: the backward pass starts from the form it leaves.
    matstream run(rasm{m.rows(), m.cols()});
    for (std::int32_t r = 0; r < m.rows(); ++r)
        for (std::int32_t c = 0; c < m.cols(); ++c)
            run.current().set(r, c, m.at(r, c));
    run.forwardPass();
    run.backwardPass();
    return run.current();
}

// Different sizes are an error of the caller and throw, rather than count as unequal.
bool sameValues(const matrix& a, const matrix& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw std::invalid_argument("sameValues: matrices of different sizes");
    for (std::int32_t r = 0; r < a.rows(); ++r)
        for (std::int32_t c = 0; c < a.cols(); ++c)
            if (a.at(r, c).value() != b.at(r, c).value())
                return false;
    return true;
}

// matchesAnswer matters only for the reduced form; the other two verdicts ignore it.
std::string verdictLine(const EchelonVerdict& verdict, bool matchesAnswer) {
    switch (verdict.standing) {
    case Standing::notEchelon:
        return "итог: матрица ещё не в ступенчатом виде";
    case Standing::echelon:
        return "итог: ступенчатый вид, ранг " + std::to_string(verdict.rank);
    case Standing::reduced:
        return matchesAnswer ? "итог: главный ступенчатый вид; совпадает с ответом"
                             : "итог: главный ступенчатый вид; не совпадает с ответом";
    }
    return {};
}

} // namespace korvalen
