// The value of one matrix cell: an exact rational number, and where its sign is
// written.
//
// The system's arithmetic leaves every result in lowest terms but keeps the sign
// where its formula put it: a negative denominator under a positive numerator stays
// there. So 1/-2 is the value -1/2 with its sign in the denominator; it shows as
// "1/-2" and is not equal to -1/2, whose sign is in the numerator. A compl holds the
// value in GMP's canonical form (positive denominator, lowest terms) and one flag,
// set only on a negative value, for a sign that stands in the denominator.
//
// Where every denominator involved is positive, the system's rules and GMP's are the
// same, and GMP's rational operations do all the work. The flag follows from the
// sign of the denominator each of the system's formulas forms (see compl.cpp).
#pragma once

#include <gmpxx.h>
#include <string>

namespace korvalen {

class compl {
public:
    // The value 0.
    compl() = default;
    // A value in GMP's canonical form; the sign in the denominator only where the
    // value is negative.
    explicit compl(mpq_class value, bool signInDenominator = false);

    const mpq_class& value() const {
        return value_;
    }
    bool signInDenominator() const {
        return signInDenominator_;
    }
    bool isZero() const {
        return sgn(value_) == 0;
    }

    // The numerator and the denominator as the system writes them.
    mpz_class numerator() const;
    mpz_class denominator() const;

    friend compl operator+(const compl &l, const compl &r);
    friend compl operator-(const compl &l, const compl &r);
    friend compl operator*(const compl &l, const compl &r);
    // The divisor must not be zero.
    friend compl operator/(const compl &l, const compl &r);
    // Equal values with the sign in the same place: 1/-2 differs from -1/2.
    friend bool operator==(const compl &l, const compl &r) {
        return l.signInDenominator_ == r.signInDenominator_ && l.value_ == r.value_;
    }

    // this = src * k + this, as a row operation does it for one cell, without a
    // temporary value; scratch is a reusable rational.
    void addProduct(const compl &src, const compl &k, mpq_class& scratch);
    // this = this * k.
    void multiplyBy(const compl &k);
    // The exact value, moved out (the sign's place is the caller's to read first): this
    // holds 0 after.
    mpq_class release() {
        signInDenominator_ = false;
        mpq_class out;
        mpq_swap(out.get_mpq_t(), value_.get_mpq_t());
        return out;
    }
    // this = n / d in lowest terms, its sign in the numerator, reusing this value's limbs;
    // d must not be zero.
    void setQuotient(const mpz_class& n, const mpz_class& d);
    // The same where the caller knows g, a positive divisor of both, to be their
    // greatest common one: no gcd is taken.
    void setQuotient(const mpz_class& n, const mpz_class& d, const mpz_class& g);

private:
    mpq_class value_;
    bool signInDenominator_ = false;
};

// "n" when the denominator as written is 1, else "n/d", each as IntToStr writes an
// integer, so 1/-2 shows as "1/-2".
std::string formatValue(const compl &value);

// The constants 0 and 1. They hold 0 until initConstants runs; the program's window,
// the terminal front end and the tests call it once at start, before any reduction.
extern compl zero;
extern compl one;

void initConstants();
// True once initConstants has run: one then differs from zero.
bool constantsReady();

} // namespace korvalen
