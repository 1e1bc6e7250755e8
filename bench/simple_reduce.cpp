// The plain way to the same report: GMP's mpq_class for every value, the two passes
// as written, every extent scanned afresh, every snapshot kept, every block printed
// from its snapshot. The yardstick korvalen-cli is measured against
// (scripts/bench-compare); it reads integers and fractions with positive
// denominators, for which GMP's canonical form is the system's.
//
//   simple_reduce < matrix.txt
#include "command/report.h"

#include <gmpxx.h>

#include <iostream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Matrix = std::vector<std::vector<mpq_class>>; // [row][column]
struct Pos {
    int row = 0, col = 0;
};

bool nz(const Matrix& m, int r, int c) {
    return sgn(m[r][c]) != 0;
}
int rows(const Matrix& m) {
    return static_cast<int>(m.size());
}
// Takes the width from the first row, so a matrix needs at least one row and all its rows must be
// equally long.
int cols(const Matrix& m) {
    return static_cast<int>(m[0].size());
}

// Finds the last nonzero row and the last nonzero column separately, so the element where they
// meet may itself be zero: {{0, 5}, {3, 0}} gives (1, 1). An all-zero matrix gives (0, 0).
Pos lastNonzero(const Matrix& m) {
    Pos p;
    for (int r = rows(m) - 1, done = 0; r >= 0 && !done; --r)
        for (int c = 0; c < cols(m) && !done; ++c)
            if (nz(m, r, c))
                p.row = r, done = 1;
    for (int c = cols(m) - 1, done = 0; c >= 0 && !done; --c)
        for (int r = 0; r < rows(m) && !done; ++r)
            if (nz(m, r, c))
                p.col = c, done = 1;
    return p;
}

// Not the mirror image of lastNonzero: the row is that of the topmost nonzero in the leftmost
// nonzero column, the column that of the leftmost nonzero in the topmost nonzero row. {{0, 5}, {3,
// 0}} gives (1, 1), all zeros the last row and column.
Pos firstNonzero(const Matrix& m) {
    Pos p{rows(m) - 1, cols(m) - 1};
    for (int c = 0, done = 0; c < cols(m) && !done; ++c)
        for (int r = 0; r < rows(m) && !done; ++r)
            if (nz(m, r, c))
                p.row = r, done = 1;
    for (int r = 0, done = 0; r < rows(m) && !done; ++r)
        for (int c = 0; c < cols(m) && !done; ++c)
            if (nz(m, r, c))
                p.col = c, done = 1;
    return p;
}

// Row dst += k * row src.
void addMultiple(Matrix& m, int src, int dst, const mpq_class& k) {
    for (int c = 0; c < cols(m); ++c)
        m[dst][c] += m[src][c] * k;
}

void forwardPass(std::list<Matrix>& chain) {
    Pos pos;
    for (;;) {
        if (lastNonzero(chain.back()).col < pos.col || lastNonzero(chain.back()).row < pos.row)
            return;
        chain.push_back(chain.back());
        Matrix& m = chain.back();
        // The end is scanned again on each turn, because swapping a zero row with the last nonzero
        // one moves it up: a column 1, 0, 2 becomes 1, 2, 0 and the loop ends at i = 2.
        for (int i = firstNonzero(m).row; i <= lastNonzero(m).row; ++i) {
            bool zeroRow = true;
            for (int c = 0; c <= lastNonzero(m).col && zeroRow; ++c)
                zeroRow = !nz(m, i, c);
            if (zeroRow)
                std::swap(m[i], m[lastNonzero(m).row]);
        }
        if (!nz(m, pos.row, pos.col)) {
            bool found = false;
            while (!found && pos.col <= lastNonzero(m).col) {
                for (int r = pos.row; r <= lastNonzero(m).row && !found; ++r)
                    if (nz(m, r, pos.col))
                        std::swap(m[pos.row], m[r]), found = true;
                if (!found)
                    ++pos.col;
            }
        }
        // The search above can run past the last nonzero column; then there is no pivot to divide
        // by.
        if (pos.col <= lastNonzero(m).col)
            for (int i = pos.row + 1; i <= lastNonzero(m).row; ++i)
                addMultiple(m, pos.row, i, -(m[i][pos.col] / m[pos.row][pos.col]));
        ++pos.row;
        ++pos.col;
    }
}

void backwardPass(std::list<Matrix>& chain) {
    chain.push_back(chain.back());
    Matrix& n = chain.back();
    for (int r = 0; r < rows(n); ++r)
        for (int j = 0; j < cols(n); ++j)
            if (nz(n, r, j)) {
                // Held as a value of its own, because the loop below turns n[r][j] itself into 1.
                const mpq_class k = 1 / n[r][j];
                for (auto& v : n[r])
                    v *= k;
                break;
            }
    Pos pos = lastNonzero(n);
    for (;;) {
        if (firstNonzero(chain.back()).col > pos.col || pos.row == 0)
            return;
        chain.push_back(chain.back());
        Matrix& m = chain.back();
        for (bool found = false; !found;) {
            // A row qualifies only if pos.col holds its first nonzero. In {{1, 2, 3}, {0, 1, 4}}
            // column 2 has no such row, column 1 gives row 1, and adding -2 times that row turns
            // row 0 into 1, 0, -5.
            for (pos.row = firstNonzero(m).row; pos.row <= lastNonzero(m).row && !found;) {
                bool leading = nz(m, pos.row, pos.col);
                for (int j = pos.col - 1; j >= 0 && leading; --j)
                    leading = !nz(m, pos.row, j);
                if (leading)
                    found = true;
                else
                    ++pos.row;
            }
            if (!found)
                --pos.col;
        }
        for (int i = pos.row - 1; i >= 0; --i)
            addMultiple(m, pos.row, i, -(m[i][pos.col] / m[pos.row][pos.col]));
        --pos.col;
    }
}

std::string text(const mpq_class& v) {
    return v.get_den() == 1 ? v.get_num().get_str() : v.get_str();
}

} // namespace

int main() {
    Matrix entered;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<mpq_class> row;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ';');) {
            // An empty cell counts as 0. The constructor does not reduce what it parses, while mpq
            // arithmetic and comparison expect canonical values, so 4/2 has to become 2 first.
            mpq_class v(cell.empty() ? "0" : cell);
            v.canonicalize();
            row.push_back(v);
        }
        entered.push_back(row);
    }
    std::list<Matrix> chain{entered};
    forwardPass(chain);
    backwardPass(chain);

    // Measured once, on the entered matrix, so that rows which become zero later are still printed
    // and the blocks share one shape.
    const Pos extent = lastNonzero(chain.front());
    std::string out(66, '*');
    out += '\n';
    const Matrix* previous = nullptr;
    for (const Matrix& m : chain) {
        // Both passes push a copy before knowing whether the step changes anything; an unchanged
        // copy is not printed again.
        if (previous && m == *previous)
            continue;
        previous = &m;
        for (int r = 0; r <= extent.row; ++r) {
            for (int c = 0; c <= extent.col; ++c) {
                const std::string t = text(m[r][c]);
                out += t + " " + (c < extent.col ? ",  " : "");
                // Texts of 1, 2 and 3 characters get 5, 3 and 1 spaces; from 4 on, the size test
                // keeps the unsigned 7 - 2 * size from wrapping.
                out.append(t.size() < 4 ? 7 - 2 * t.size() : 0, ' ');
            }
            out += '\n';
        }
        out += "\n" + std::string(korvalen::blockSeparator) + "\n\n";
    }
    std::cout << out;
}
