#include "arith/compl.h"

#include <utility>

// The system forms each result as a raw fraction N/D and brings it to lowest terms by
// dividing by the gcd and negating both only when both are negative. So the result
// has its sign in the denominator exactly when D < 0 and the result is negative, and
// only the sign of D is needed, for each formula, with n/d the operands as written:
//
//   sum, difference  D = d1 when d1 and d2 are the same integer, else d1 * d2
//   product          D = d1 * d2
//   quotient         the quotient (n1 * n2) / (d1 * d2) is brought to lowest terms
//                    first, then divided by n2^2 / d2^2, so D < 0 exactly when
//                    d1 * d2 < 0 and n1 * n2 > 0
//
// A number written with its sign in the denominator has a positive numerator.

namespace korvalen {

namespace {

// The sign of the numerator as written.
int numeratorSign(const compl &v) {
    return v.signInDenominator() ? 1 : sgn(v.value());
}

// Whether the sum's or the difference's raw denominator is negative.
bool sumDenominatorNegative(const compl &l, const compl &r) {
    if (l.signInDenominator() != r.signInDenominator())
        return true;
    // Both positive: positive. Both negative: d1 itself when the two are the same
    // integer, else the positive product.
    return l.signInDenominator() && l.value().get_den() == r.value().get_den();
}

} // namespace

compl ::compl(mpq_class value, bool signInDenominator)
    : value_(std::move(value)),
signInDenominator_(signInDenominator && sgn(value_) < 0) {}

mpz_class compl ::numerator() const {
    return signInDenominator_ ? mpz_class(-value_.get_num()) : value_.get_num();
}

mpz_class compl ::denominator() const {
    return signInDenominator_ ? mpz_class(-value_.get_den()) : value_.get_den();
}

compl operator+(const compl &l, const compl &r) {
    return compl(l.value_ + r.value_, sumDenominatorNegative(l, r));
}

compl operator-(const compl &l, const compl &r) {
    return compl(l.value_ - r.value_, sumDenominatorNegative(l, r));
}

compl operator*(const compl &l, const compl &r) {
    return compl(l.value_ * r.value_, l.signInDenominator_ != r.signInDenominator_);
}

compl operator/(const compl &l, const compl &r) {
    return compl(l.value_ / r.value_, l.signInDenominator_ != r.signInDenominator_ &&
                                          numeratorSign(l) * numeratorSign(r) > 0);
}

void compl ::addProduct(const compl &src, const compl &k, mpq_class& scratch) {
    mpq_mul(scratch.get_mpq_t(), src.value_.get_mpq_t(), k.value_.get_mpq_t());
    const bool productFlipped = src.signInDenominator_ != k.signInDenominator_ && sgn(scratch) < 0;
    // The sum's rule, with the product as the left operand and this as the right.
    const bool negative = productFlipped != signInDenominator_ ||
                          (signInDenominator_ && scratch.get_den() == value_.get_den());
    mpq_add(value_.get_mpq_t(), scratch.get_mpq_t(), value_.get_mpq_t());
    signInDenominator_ = negative && sgn(value_) < 0;
}

void compl ::multiplyBy(const compl &k) {
    mpq_mul(value_.get_mpq_t(), value_.get_mpq_t(), k.value_.get_mpq_t());
    signInDenominator_ = signInDenominator_ != k.signInDenominator_ && sgn(value_) < 0;
}

void compl ::setQuotient(const mpz_class& n, const mpz_class& d) {
    mpz_set(value_.get_num_mpz_t(), n.get_mpz_t());
    mpz_set(value_.get_den_mpz_t(), d.get_mpz_t());
    mpq_canonicalize(value_.get_mpq_t());
    signInDenominator_ = false;
}

void compl ::setQuotient(const mpz_class& n, const mpz_class& d, const mpz_class& g) {
    if (g == 1) {
        mpz_set(value_.get_num_mpz_t(), n.get_mpz_t());
        mpz_set(value_.get_den_mpz_t(), d.get_mpz_t());
    } else {
        mpz_divexact(value_.get_num_mpz_t(), n.get_mpz_t(), g.get_mpz_t());
        mpz_divexact(value_.get_den_mpz_t(), d.get_mpz_t(), g.get_mpz_t());
    }
    if (sgn(value_.get_den()) < 0) {
        mpz_neg(value_.get_num_mpz_t(), value_.get_num_mpz_t());
        mpz_neg(value_.get_den_mpz_t(), value_.get_den_mpz_t());
    }
    signInDenominator_ = false;
}

std::string formatValue(const compl &value) {
    const mpq_class& q = value.value();
    const bool flipped = value.signInDenominator();
    if (!flipped && q.get_den() == 1)
        return q.get_num().get_str();
    // Room for both integers, a sign each, the slash and the terminating zero.
    std::string text(
        mpz_sizeinbase(q.get_num_mpz_t(), 10) + mpz_sizeinbase(q.get_den_mpz_t(), 10) + 4, '\0');
    char* p = text.data();
    mpz_get_str(p, 10, q.get_num_mpz_t());
    std::size_t length = std::char_traits<char>::length(p);
    if (flipped) // the value is negative: the sign moves from the numerator
        text.erase(0, 1), --length;
    p = text.data() + length;
    *p++ = '/';
    if (flipped)
        *p++ = '-';
    mpz_get_str(p, 10, q.get_den_mpz_t());
    p += std::char_traits<char>::length(p);
    text.resize(static_cast<std::size_t>(p - text.data()));
    return text;
}

compl zero;
compl one;

void initConstants() {
    one = compl(mpq_class(1));
}

bool constantsReady() {
    return !(one == zero);
}

} // namespace korvalen
